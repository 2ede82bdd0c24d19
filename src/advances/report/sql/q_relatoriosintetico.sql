/*PRG7879 3*/
/* Synthetic summary: one line per supplier and company of the selected advances */
SELECT TMP4.*,
       (TMP4.VALOR_ADIANTAMENTO / DECODE(SUM(TMP4.VALOR_ADIANTAMENTO) OVER(), 0, NULL, SUM(TMP4.VALOR_ADIANTAMENTO) OVER()) * 100) PERCENTUAL,
       DECODE(:NUMERO_ORDEM_COMPRA, 0, '< TODAS >', :ANO_ORDEM_COMPRA || '/' || :NUMERO_ORDEM_COMPRA) P_ORDEM_COMPRA,
       DECODE(:ID_ORDEM_VENDA, 0, '< TODAS >', TO_CHAR(:ID_ORDEM_VENDA)) P_ORDEM_VENDA,
       :ANO_ORDEM_COMPRA P_ANO_ORDEM_COMPRA
  FROM (/* Supplier and company level */
        SELECT TMP3.CODIGO_FORNECEDOR || ' - ' || TMP3.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,
               TMP3.RAZAO_SOCIAL,
               TMP3.RAZAO_SOCIAL || ' ' || TMP3.CODIGO_FORNECEDOR QUEBRA_FORNECEDOR,
               TMP3.CODIGO_FORNECEDOR,
               DECODE(:CODIGO_FORNECEDOR, 0, '< TODOS >', TMP3.CODIGO_FORNECEDOR || TMP3.RAZAO_SOCIAL) RAZAO_FORNECEDOR,
               DECODE(:CODIGO_EMPRESA, 0, '< TODAS >',
                      '( ' || TMP3.CODIGO_EMPRESA || ' ) - ' || TMP3.RAZAO_EMPRESA) RAZAO_SOCIAL_EMPRESA,
               DECODE(:EMPENHO, 0, '< TODAS >',
                      '( ' || :EMPENHO || ' ) - ' ||
                      (SELECT E.DESCRICAO FROM KELDO_GER.EMPENHO E WHERE E.CODIGO_EMPENHO = :EMPENHO)) CONTA_CONTABIL,
               :DATA_INICIAL DATA_INICIAL,
               :DATA_FINAL DATA_FINAL,
               SUM(TMP3.VALOR_ADIANTAMENTO) VALOR_ADIANTAMENTO,
               SUM(TMP3.T_COMPENSADO) COMPENSADO,
               SUM(TMP3.T_RESARCIDO) RESARCIDO,
               (SUM(TMP3.VALOR_ADIANTAMENTO) - SUM(TMP3.T_COMPENSADO) - SUM(TMP3.T_RESARCIDO)) SALDO
          FROM (/* Selected advances, with the supplier totals */
                SELECT TMP2.*,
                       SUM(TMP2.T_COMPENSADO) OVER(PARTITION BY TMP2.CODIGO_FORNECEDOR) TOTAL_COMPENSADO,
                       SUM(TMP2.T_RESARCIDO) OVER(PARTITION BY TMP2.CODIGO_FORNECEDOR) TOTAL_RESARCIDO
                  FROM (/* Advance level */
                        SELECT TMP.CODIGO_FORNECEDOR || ' - ' || TMP.RAZAO_SOCIAL DESCRICAO_FORNECEDOR,
                               TMP.RAZAO_SOCIAL || ' ' || TMP.CODIGO_FORNECEDOR QUEBRA_FORNECEDOR,
                               DECODE(:CODIGO_FORNECEDOR, 0, '< TODOS >',
                                      TMP.CODIGO_FORNECEDOR || ' - ' || TMP.RAZAO_SOCIAL) RAZAO_FORNECEDOR,
                               DECODE(:CODIGO_EMPRESA, 0, '< TODAS >',
                                      '( ' || TMP.CODIGO_EMPRESA || ' ) - ' || TMP.RAZAO_EMPRESA) RAZAO_SOCIAL_EMPRESA,
                               :DATA_INICIAL DATA_INICIAL,
                               :DATA_FINAL DATA_FINAL,
                               :DATA_BASE DATA_BASE,
                               TMP.RAZAO_EMPRESA,
                               TMP.CODIGO_EMPRESA,
                               TMP.CODIGO_FORNECEDOR,
                               TMP.RAZAO_SOCIAL,
                               TMP.CHAVE,
                               TMP.NUMERO_TITULO,
                               TMP.DATA,
                               TMP.VALOR_ADIANTAMENTO,
                               SUM(CASE WHEN TMP.DATA_DOC <= :DATA_BASE THEN NVL(TMP.COMPENSADO, 0) ELSE 0 END) T_COMPENSADO,
                               SUM(CASE WHEN TMP.DATA_DOC <= :DATA_BASE THEN NVL(TMP.RESARCIDO, 0) ELSE 0 END) T_RESARCIDO
                          FROM (/* TITULOS RESARCIDOS */
                                SELECT 'R' TIPO,
                                       TP.CODIGO_FORNECEDOR,
                                       FR.RAZAO_SOCIAL,
                                       TP.CODIGO_EMPRESA,
                                       TP.SEQUENCIAL_TITULO_PAGAR CHAVE,
                                       TP.NUMERO_TITULO,
                                       TP.DATA_BAIXA DATA,
                                       DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , AF.VALOR_ADIANTAMENTO , AF.VALOR_ADIANTAMENTO * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_ADIANTAMENTO,
                                       0 COMPENSADO,
                                       DECODE(TR.CODIGO_INDICE , C.MOEDA_NACIONAL ,
                                              TR.VALOR - KELDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER,:DATA_BASE),
                                              (TR.VALOR * DECODE(TR.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TR.CODIGO_INDICE, TR.DATA_EMISSAO),TR.VALOR_FECHAMENTO_CAMBIO))
                                              - (KELDO_FIN.PKG_TITULO_RECEBER.VALOR_ABERTO(TR.SEQUENCIAL_TITULO_RECEBER,:DATA_BASE) * DECODE(TR.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TR.CODIGO_INDICE, TR.DATA_EMISSAO),TR.VALOR_FECHAMENTO_CAMBIO))) RESARCIDO,
                                       'TIT - ' || TR.NUMERO_TITULO DOC,
                                       TR.DATA_EMISSAO DATA_DOC,
                                       DECODE(TR.CODIGO_INDICE , C.MOEDA_NACIONAL , TR.VALOR , TR.VALOR * DECODE(TR.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TR.CODIGO_INDICE, TR.DATA_EMISSAO),TR.VALOR_FECHAMENTO_CAMBIO) ) VALOR_DOC,
                                       E.RAZAO_SOCIAL RAZAO_EMPRESA
                                  FROM KELDO_MAT.FORNECEDOR FR,
                                       KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF,
                                       KELDO_FIN.ADIANTAMENTO_RESARCIMENTO AR,
                                       KELDO_FIN.TITULO_RECEBER TR,
                                       KELDO_FIN.TITULO_PAGAR TP,
                                       KELDO_FIS.EMPRESA E,
                                       KELDO.CONFIG_KELDO C,
                                       KELDO_MAT.ORDEM_COMPRA OC
                                 WHERE AF.ID_ADIANTAMENTO_FORNECEDOR = AR.ID_ADIANTAMENTO_FORNECEDOR
                                   AND AR.SEQUENCIAL_TITULO_RECEBER = TR.SEQUENCIAL_TITULO_RECEBER
                                   AND TP.ORIGEM = 'A'
                                   AND TP.SITUACAO_APROVACAO <> 'R'
                                   AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR
                                   AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                   AND TP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,TP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                                   AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
                                   AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                   AND ((:FILTRA_REDE = 0 AND TP.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))
                                        OR (:FILTRA_REDE = 1 AND TP.CODIGO_FORNECEDOR IN (SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC = FRR.CGC AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
                                                                                          UNION
                                                                                          SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC_MATRIZ = FRR.CGC_MATRIZ AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))))
                                   AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO E WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND E.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO AND NVL(E.CODIGO_EMPENHO, 0) = DECODE(:EMPENHO, 0, NVL(E.CODIGO_EMPENHO, 0), :EMPENHO) )
                                   AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM AV WHERE AV.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR)
                                   AND TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
                                   AND OC.ANO_ORDEM_COMPRA(+) = AF.ANO_ORDEM_COMPRA
                                   AND OC.NUMERO_ORDEM_COMPRA(+) = AF.NUMERO_ORDEM_COMPRA
                                   /*ORDEM_COMPRA(I)*/ AND OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA /*ORDEM_COMPRA(F)*/
                                   /*ORDEM_VENDA(I)*/ AND OC.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*ORDEM_VENDA(F)*/
                                UNION ALL
                                /* COMPENSADOS */
                                SELECT 'N' TIPO,
                                       TP.CODIGO_FORNECEDOR,
                                       FR.RAZAO_SOCIAL,
                                       TP.CODIGO_EMPRESA,
                                       TP.SEQUENCIAL_TITULO_PAGAR CHAVE,
                                       TP.NUMERO_TITULO,
                                       TP.DATA_BAIXA DATA,
                                       DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , TP.VALOR , TP.VALOR * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_ADIANTAMENTO,
                                       VN.VALOR_PAGO COMPENSADO,
                                       0 RESARCIDO,
                                       'NF - ' || TO_CHAR(NE.NOTA_ENTRADA) DOC,
                                       NE.DATA_ENTRADA DATA_DOC,
                                       DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , NE.VALOR_TOTAL , NE.VALOR_TOTAL * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_DOC,
                                       E.RAZAO_SOCIAL RAZAO_EMPRESA
                                  FROM KELDO_MAT.FORNECEDOR FR,
                                       KELDO_MAT.NOTA_ENTRADA NE,
                                       KELDO_MAT.VENCIMENTOS_NOTA VN,
                                       KELDO_FIN.TITULO_PAGAR TP,
                                       KELDO_FIS.EMPRESA E,
                                       KELDO.CONFIG_KELDO C,
                                       KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF,
                                       KELDO_MAT.ORDEM_COMPRA OC
                                 WHERE TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR
                                   AND VN.SEQUENCIAL_NOTA_ENTRADA = NE.SEQUENCIAL_NOTA_ENTRADA
                                   AND TP.ORIGEM = 'A'
                                   AND TP.SITUACAO_APROVACAO <> 'R'
                                   AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR
                                   AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                   AND TP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,TP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                                   AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
                                   AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                   AND ((:FILTRA_REDE = 0 AND TP.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))
                                        OR (:FILTRA_REDE = 1 AND TP.CODIGO_FORNECEDOR IN (SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC = FRR.CGC AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
                                                                                          UNION
                                                                                          SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC_MATRIZ = FRR.CGC_MATRIZ AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))))
                                   AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO E WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND E.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO AND NVL(E.CODIGO_EMPENHO, 0) = DECODE(:EMPENHO, 0, NVL(E.CODIGO_EMPENHO, 0), :EMPENHO) )
                                   AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM SAV, KELDO_FIN.ADIANTAMENTO_FORNECEDOR SAF WHERE SAV.ID_ADIANTAMENTO_FORNECEDOR = SAF.ID_ADIANTAMENTO_FORNECEDOR AND SAF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                                   AND TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
                                   AND OC.ANO_ORDEM_COMPRA(+) = AF.ANO_ORDEM_COMPRA
                                   AND OC.NUMERO_ORDEM_COMPRA(+) = AF.NUMERO_ORDEM_COMPRA
                                   /*ORDEM_COMPRA(I)*/ AND OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA /*ORDEM_COMPRA(F)*/
                                   /*ORDEM_VENDA(I)*/ AND OC.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*ORDEM_VENDA(F)*/
                                UNION ALL
                                /* COMPENSADOS COM OUTRO TITULO DE ADIANTAMENTO */
                                SELECT 'N' TIPO,
                                       T.CODIGO_FORNECEDOR,
                                       T.RAZAO_SOCIAL,
                                       T.CODIGO_EMPRESA,
                                       T.CHAVE,
                                       T.NUMERO_TITULO,
                                       T.DATA_BAIXA DATA,
                                       T.VALOR_ADIANTAMENTO,
                                       T.VALOR_COMPENSADO COMPENSADO,
                                       0 RESARCIDO,
                                       T.DOC,
                                       T.DATA_DOC,
                                       T.VALOR_DOC,
                                       T.RAZAO_EMPRESA
                                  FROM (SELECT TP.CODIGO_FORNECEDOR,
                                               FR.RAZAO_SOCIAL,
                                               TP.CODIGO_EMPRESA,
                                               TP.SEQUENCIAL_TITULO_PAGAR CHAVE,
                                               TP.NUMERO_TITULO,
                                               TP.DATA_BAIXA,
                                               DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , NVL(ADF.VALOR_ADIANTAMENTO, TP.VALOR) , NVL(ADF.VALOR_ADIANTAMENTO, TP.VALOR) * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_ADIANTAMENTO,
                                               SUM(PTA.VALOR_PAGO) VALOR_COMPENSADO,
                                               NVL(VN.VALOR_PAGO, 0) + SUM(nvl(PTA.VALOR_PAGO,0)+ KELDO_FIN.PKG_ADIANTAMENTO_FORNECEDOR.VALOR_RESSARCIMENTO(ADF.ID_ADIANTAMENTO_FORNECEDOR, :DATA_BASE)) TOTAL_COMPENSADO,
                                               'TIT.AD ' || TO_CHAR(TPA.NUMERO_TITULO) DOC,
                                               TRTP.DATA DATA_DOC,
                                               TPA.VALOR VALOR_DOC,
                                               E.RAZAO_SOCIAL RAZAO_EMPRESA
                                          FROM KELDO_MAT.FORNECEDOR FR,
                                               KELDO_FIN.TITULO_PAGAR TP,
                                               KELDO_FIS.EMPRESA E,
                                               KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF,
                                               KELDO_FIN.PAGAMENTO_TIT_COM_ADIANTAMENTO PTA,
                                               KELDO_FIN.TRANSACAO_TITULO_PAGAR TRTP,
                                               KELDO_FIN.TITULO_PAGAR TPA,
                                               (SELECT VN.SEQUENCIAL_TITULO_PAGAR, SUM(VN.VALOR_PAGO) VALOR_PAGO FROM KELDO_MAT.VENCIMENTOS_NOTA VN GROUP BY VN.SEQUENCIAL_TITULO_PAGAR) VN,
                                               KELDO.CONFIG_KELDO C,
                                               KELDO_MAT.ORDEM_COMPRA OC
                                         WHERE TP.SEQUENCIAL_TITULO_PAGAR = ADF.SEQUENCIAL_TITULO_PAGAR
                                           AND TP.SEQUENCIAL_TITULO_PAGAR = PTA.SEQUENCIAL_TITULO_ADIANTAMENTO
                                           AND PTA.SEQUENCIAL_TITULO_PAGAR = TPA.SEQUENCIAL_TITULO_PAGAR
                                           AND PTA.ID_TRANSACAO_TITULO_PAGAR = TRTP.ID_TRANSACAO_TITULO_PAGAR
                                           AND TP.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR(+)
                                           AND TP.ORIGEM = 'A'
                                           AND TP.SITUACAO_APROVACAO <> 'R'
                                           AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR
                                           AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                           AND TP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,TP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                                           AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
                                           AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                           AND ((:FILTRA_REDE = 0 AND TP.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))
                                                OR (:FILTRA_REDE = 1 AND TP.CODIGO_FORNECEDOR IN (SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC = FRR.CGC AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
                                                                                                  UNION
                                                                                                  SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC_MATRIZ = FRR.CGC_MATRIZ AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))))
                                           AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO E WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND E.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO AND NVL(E.CODIGO_EMPENHO, 0) = DECODE(:EMPENHO, 0, NVL(E.CODIGO_EMPENHO, 0), :EMPENHO) )
                                           AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM SAV, KELDO_FIN.ADIANTAMENTO_FORNECEDOR SAF WHERE SAV.ID_ADIANTAMENTO_FORNECEDOR = SAF.ID_ADIANTAMENTO_FORNECEDOR AND SAF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                                           AND OC.ANO_ORDEM_COMPRA(+) = ADF.ANO_ORDEM_COMPRA
                                           AND OC.NUMERO_ORDEM_COMPRA(+) = ADF.NUMERO_ORDEM_COMPRA
                                           /*ORDEM_COMPRA(I)*/ AND OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA /*ORDEM_COMPRA(F)*/
                                           /*ORDEM_VENDA(I)*/ AND OC.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*ORDEM_VENDA(F)*/
                                           AND NOT EXISTS (SELECT 1 FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF, KELDO_FIN.ADIANTAMENTO_RESARCIMENTO AR WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR AND AF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR )
                                         GROUP BY TP.CODIGO_FORNECEDOR, FR.RAZAO_SOCIAL, TP.CODIGO_EMPRESA, TP.SEQUENCIAL_TITULO_PAGAR,
                                                  TPA.NUMERO_TITULO, TPA.DATA_BAIXA, TP.DATA_BAIXA, TRTP.DATA, TP.NUMERO_TITULO,
                                                  NVL(ADF.VALOR_ADIANTAMENTO, TP.VALOR), ADF.ID_ADIANTAMENTO_FORNECEDOR, E.RAZAO_SOCIAL,
                                                  TPA.VALOR, NVL(VN.VALOR_PAGO, 0), TP.CODIGO_INDICE, C.MOEDA_NACIONAL,
                                                  TP.VALOR_FECHAMENTO_CAMBIO, TP.DATA_EMISSAO) T
                                 WHERE T.TOTAL_COMPENSADO <= T.VALOR_ADIANTAMENTO
                                UNION ALL
                                /* COMPENSADO COM OCORRENCIA */
                                SELECT 'N' TIPO,
                                       TP.CODIGO_FORNECEDOR,
                                       FR.RAZAO_SOCIAL,
                                       TP.CODIGO_EMPRESA,
                                       TP.SEQUENCIAL_TITULO_PAGAR CHAVE,
                                       TP.NUMERO_TITULO,
                                       TP.DATA_BAIXA DATA,
                                       DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , TP.VALOR , TP.VALOR * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_ADIANTAMENTO,
                                       DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , TP.VALOR , TP.VALOR * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) )
                                       - NVL(KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(TP.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE),0)
                                       - NVL((SELECT SUM(VN.VALOR_PAGO) FROM KELDO_MAT.VENCIMENTOS_NOTA VN WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR),0) COMPENSADO,
                                       0 RESARCIDO,
                                       'OCR-' || SUBSTR(HO.OBSERVACAO,1,30) DOC,
                                       TO_DATE(replace(HO.COMPLEMENTO,'.',NULL),'DD/MM/YYYY') DATA_DOC,
                                       NULL VALOR_DOC,
                                       E.RAZAO_SOCIAL RAZAO_EMPRESA
                                  FROM KELDO_FIN.TITULO_PAGAR TP,
                                       KELDO_MAT.FORNECEDOR FR,
                                       KELDO_FIN.HISTORICO_OCORRENCIA HO,
                                       KELDO_FIN.PARAMETROS PR,
                                       KELDO_FIS.EMPRESA E,
                                       KELDO.CONFIG_KELDO C,
                                       KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF,
                                       KELDO_MAT.ORDEM_COMPRA OC
                                 WHERE PR.CODIGO_EMPRESA = TP.CODIGO_EMPRESA
                                   AND HO.ID_OCORRENCIA_PAGAR = PR.OCORRENCIA_ADIANTAMENTO
                                   AND HO.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR
                                   AND TP.ORIGEM = 'A'
                                   AND TP.SITUACAO_APROVACAO <> 'R'
                                   AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR
                                   AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                   AND TP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,TP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                                   AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
                                   AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                   AND ((:FILTRA_REDE = 0 AND TP.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))
                                        OR (:FILTRA_REDE = 1 AND TP.CODIGO_FORNECEDOR IN (SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC = FRR.CGC AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
                                                                                          UNION
                                                                                          SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC_MATRIZ = FRR.CGC_MATRIZ AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))))
                                   AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO E WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND E.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO AND NVL(E.CODIGO_EMPENHO, 0) = DECODE(:EMPENHO, 0, NVL(E.CODIGO_EMPENHO, 0), :EMPENHO) )
                                   AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM SAV, KELDO_FIN.ADIANTAMENTO_FORNECEDOR SAF WHERE SAV.ID_ADIANTAMENTO_FORNECEDOR = SAF.ID_ADIANTAMENTO_FORNECEDOR AND SAF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                                   AND TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
                                   AND OC.ANO_ORDEM_COMPRA(+) = AF.ANO_ORDEM_COMPRA
                                   AND OC.NUMERO_ORDEM_COMPRA(+) = AF.NUMERO_ORDEM_COMPRA
                                   /*ORDEM_COMPRA(I)*/ AND OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA /*ORDEM_COMPRA(F)*/
                                   /*ORDEM_VENDA(I)*/ AND OC.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*ORDEM_VENDA(F)*/
                                UNION ALL
                                /* COMPENSADOS COM UMA NOTA */
                                SELECT 'N' TIPO,
                                       TP.CODIGO_FORNECEDOR,
                                       FR.RAZAO_SOCIAL,
                                       TP.CODIGO_EMPRESA,
                                       TP.SEQUENCIAL_TITULO_PAGAR CHAVE,
                                       TP.NUMERO_TITULO,
                                       TP.DATA_BAIXA DATA,
                                       DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , TP.VALOR , TP.VALOR * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_ADIANTAMENTO,
                                       CASE WHEN (NE.VALOR_TOTAL > TP.VALOR) THEN TP.VALOR ELSE NE.VALOR_TOTAL END COMPENSADO,
                                       0 RESARCIDO,
                                       'NF - ' || TO_CHAR(NE.NOTA_ENTRADA) DOC,
                                       NE.DATA_EMISSAO DATA_DOC,
                                       DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , NE.VALOR_TOTAL , NE.VALOR_TOTAL * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_DOC,
                                       E.RAZAO_SOCIAL RAZAO_EMPRESA
                                  FROM KELDO_FIN.TITULO_PAGAR TP,
                                       KELDO_MAT.FORNECEDOR FR,
                                       KELDO_MAT.NOTA_ENTRADA NE,
                                       KELDO_FIS.EMPRESA E,
                                       KELDO.CONFIG_KELDO C,
                                       KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF,
                                       KELDO_MAT.ORDEM_COMPRA OC
                                 WHERE NE.SEQUENCIAL_NOTA_ENTRADA = TP.SEQUENCIAL_NOTA_ENTRADA
                                   AND TP.SEQUENCIAL_NOTA_ENTRADA IS NOT NULL
                                   AND NOT EXISTS (SELECT 1 FROM KELDO_MAT.VENCIMENTOS_NOTA VN WHERE VN.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                                   AND TP.ORIGEM = 'A'
                                   AND TP.SITUACAO_APROVACAO <> 'R'
                                   AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR
                                   AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                   AND TP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,TP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                                   AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
                                   AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                   AND ((:FILTRA_REDE = 0 AND TP.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))
                                        OR (:FILTRA_REDE = 1 AND TP.CODIGO_FORNECEDOR IN (SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC = FRR.CGC AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
                                                                                          UNION
                                                                                          SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC_MATRIZ = FRR.CGC_MATRIZ AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))))
                                   AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO E WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND E.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO AND NVL(E.CODIGO_EMPENHO, 0) = DECODE(:EMPENHO, 0, NVL(E.CODIGO_EMPENHO, 0), :EMPENHO) )
                                   AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM SAV, KELDO_FIN.ADIANTAMENTO_FORNECEDOR SAF WHERE SAV.ID_ADIANTAMENTO_FORNECEDOR = SAF.ID_ADIANTAMENTO_FORNECEDOR AND SAF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                                   AND TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
                                   AND OC.ANO_ORDEM_COMPRA(+) = AF.ANO_ORDEM_COMPRA
                                   AND OC.NUMERO_ORDEM_COMPRA(+) = AF.NUMERO_ORDEM_COMPRA
                                   /*ORDEM_COMPRA(I)*/ AND OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA /*ORDEM_COMPRA(F)*/
                                   /*ORDEM_VENDA(I)*/ AND OC.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*ORDEM_VENDA(F)*/
                                UNION ALL
                                /* Line of the advance itself (no label) */
                                SELECT 'N' TIPO,
                                       T.CODIGO_FORNECEDOR,
                                       T.RAZAO_SOCIAL,
                                       T.CODIGO_EMPRESA,
                                       T.CHAVE,
                                       T.NUMERO_TITULO,
                                       T.DATA_BAIXA DATA,
                                       T.VALOR_ADIANTAMENTO,
                                       T.COMPENSADO,
                                       T.RESARCIDO,
                                       T.DOC,
                                       T.DATA_DOC,
                                       T.VALOR_DOC,
                                       T.RAZAO_EMPRESA
                                  FROM (SELECT TP.CODIGO_FORNECEDOR,
                                               FR.RAZAO_SOCIAL,
                                               TP.CODIGO_EMPRESA,
                                               TP.SEQUENCIAL_TITULO_PAGAR CHAVE,
                                               TP.NUMERO_TITULO,
                                               TP.DATA_BAIXA,
                                               DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , TP.VALOR , TP.VALOR * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_ADIANTAMENTO,
                                               (SELECT SUM(NVL(KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(ADF.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE),0)) FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR ) COMPENSADO,
                                               0 RESARCIDO,
                                               NULL DOC,
                                               TP.DATA_EMISSAO DATA_DOC,
                                               DECODE(TP.CODIGO_INDICE , C.MOEDA_NACIONAL , TP.VALOR , TP.VALOR * DECODE(TP.VALOR_FECHAMENTO_CAMBIO,0,KELDO_FIN.VALOR_INDICE(TP.CODIGO_INDICE, TP.DATA_EMISSAO),TP.VALOR_FECHAMENTO_CAMBIO) ) VALOR_DOC,
                                               (SELECT (NVL(SUM(VN.VALOR_PAGO), 0)+ SUM(NVL(KELDO_FIN.PKG_TITULO_PAGAR.ValorCompensacaoAdiantamento(ADF.SEQUENCIAL_TITULO_PAGAR, :DATA_BASE),0))) VALOR_COMPENSADO_FOR FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF, KELDO_MAT.VENCIMENTOS_NOTA VN WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR AND ADF.SEQUENCIAL_TITULO_PAGAR = VN.SEQUENCIAL_TITULO_PAGAR(+) ) VALOR_COMPENSADO_FOR,
                                               (SELECT NVL(SUM(ADF.VALOR_ADIANTAMENTO),0) VALOR_ADIANTAMENTO FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR ADF WHERE ADF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR) VALOR_ADIANTAMENTO_FOR,
                                               E.RAZAO_SOCIAL RAZAO_EMPRESA
                                          FROM KELDO_FIN.TITULO_PAGAR TP,
                                               KELDO_MAT.FORNECEDOR FR,
                                               KELDO_FIS.EMPRESA E,
                                               KELDO.CONFIG_KELDO C,
                                               KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF,
                                               KELDO_MAT.ORDEM_COMPRA OC
                                         WHERE TP.ORIGEM = 'A'
                                           AND TP.SITUACAO_APROVACAO <> 'R'
                                           AND TP.CODIGO_FORNECEDOR = FR.CODIGO_FORNECEDOR
                                           AND TP.CODIGO_EMPRESA = E.CODIGO_EMPRESA
                                           AND TP.CODIGO_EMPRESA = DECODE(:CODIGO_EMPRESA,0,TP.CODIGO_EMPRESA,:CODIGO_EMPRESA)
                                           AND TP.CODIGO_EMPRESA IN (SELECT CODIGO_EMPRESA FROM KELDO.EMPRESAS_PERMITIDAS)
                                           AND TP.DATA_BAIXA BETWEEN :DATA_INICIAL AND :DATA_FINAL
                                           AND ((:FILTRA_REDE = 0 AND TP.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))
                                                OR (:FILTRA_REDE = 1 AND TP.CODIGO_FORNECEDOR IN (SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC = FRR.CGC AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR)
                                                                                                  UNION
                                                                                                  SELECT FRC.CODIGO_FORNECEDOR FROM KELDO_MAT.FORNECEDOR FRC, KELDO_MAT.FORNECEDOR FRR WHERE FRC.CGC_MATRIZ = FRR.CGC_MATRIZ AND FRR.CODIGO_FORNECEDOR = DECODE(:CODIGO_FORNECEDOR, 0, TP.CODIGO_FORNECEDOR, :CODIGO_FORNECEDOR))))
                                           AND EXISTS (SELECT 1 FROM KELDO_FIN.CUSTO_TITULO_PAGAR C, KELDO_GER.EMPENHO E WHERE TP.SEQUENCIAL_TITULO_PAGAR = C.SEQUENCIAL_TITULO_PAGAR AND E.CODIGO_EMPENHO(+) = C.CODIGO_EMPENHO AND NVL(E.CODIGO_EMPENHO, 0) = DECODE(:EMPENHO, 0, NVL(E.CODIGO_EMPENHO, 0), :EMPENHO) )
                                           AND NOT EXISTS (SELECT 1 FROM KELDO_VEN.ADIANTAMENTO_VIAGEM SAV, KELDO_FIN.ADIANTAMENTO_FORNECEDOR SAF WHERE SAV.ID_ADIANTAMENTO_FORNECEDOR = SAF.ID_ADIANTAMENTO_FORNECEDOR AND SAF.SEQUENCIAL_TITULO_PAGAR = TP.SEQUENCIAL_TITULO_PAGAR)
                                           AND TP.SEQUENCIAL_TITULO_PAGAR = AF.SEQUENCIAL_TITULO_PAGAR
                                           AND OC.ANO_ORDEM_COMPRA(+) = AF.ANO_ORDEM_COMPRA
                                           AND OC.NUMERO_ORDEM_COMPRA(+) = AF.NUMERO_ORDEM_COMPRA
                                           /*ORDEM_COMPRA(I)*/ AND OC.ANO_ORDEM_COMPRA = :ANO_ORDEM_COMPRA AND OC.NUMERO_ORDEM_COMPRA = :NUMERO_ORDEM_COMPRA /*ORDEM_COMPRA(F)*/
                                           /*ORDEM_VENDA(I)*/ AND OC.ID_ORDEM_VENDA = :ID_ORDEM_VENDA /*ORDEM_VENDA(F)*/
                                       ) T
                                 WHERE DECODE(NVL(T.VALOR_ADIANTAMENTO_FOR,0),0,T.VALOR_ADIANTAMENTO, NVL(T.VALOR_ADIANTAMENTO_FOR,0)) <> NVL(T.VALOR_COMPENSADO_FOR,0)
                                   AND ((T.COMPENSADO > 0 AND EXISTS (SELECT 1 FROM KELDO_FIN.ADIANTAMENTO_FORNECEDOR AF, KELDO_FIN.ADIANTAMENTO_RESARCIMENTO AR WHERE AR.ID_ADIANTAMENTO_FORNECEDOR = AF.ID_ADIANTAMENTO_FORNECEDOR AND AF.SEQUENCIAL_TITULO_PAGAR = T.CHAVE ))
                                        OR T.COMPENSADO = 0)
                               ) TMP
                         GROUP BY TMP.CODIGO_FORNECEDOR, TMP.RAZAO_SOCIAL, TMP.CODIGO_EMPRESA, TMP.RAZAO_EMPRESA,
                                  TMP.CHAVE, TMP.NUMERO_TITULO, TMP.DATA, TMP.VALOR_ADIANTAMENTO) TMP2
                 WHERE ((:PENDENTE = 'S' AND (TMP2.T_COMPENSADO + TMP2.T_RESARCIDO) < TMP2.VALOR_ADIANTAMENTO) OR (:COMPENSADO = 'S' AND (TMP2.T_COMPENSADO + TMP2.T_RESARCIDO) >= TMP2.VALOR_ADIANTAMENTO))
                   AND (CASE WHEN :PENDENTE = 'S'
                                  AND EXISTS (SELECT 1
                                                FROM KELDO_FIN.TITULO_PAGAR TPB, KELDO_FIN.TIPO_BAIXA TB
                                               WHERE TPB.SEQUENCIAL_TITULO_PAGAR = TMP2.CHAVE
                                                 AND TB.CODIGO_TIPO_BAIXA = TPB.CODIGO_TIPO_BAIXA
                                                 AND TB.TIPO = 'N'
                                                 AND NVL(TB.PAGAR,0) = 1)
                             THEN 0 ELSE 1 END) = 1
                 ORDER BY /*ORDEM_NUMERICA(I)*/ TMP2.CODIGO_FORNECEDOR,/*ORDEM_NUMERICA(F)*/ /*ORDEM_ALFABETICA(I)*/ TMP2.RAZAO_SOCIAL, /*ORDEM_ALFABETICA(F)*/ TMP2.CODIGO_EMPRESA, TMP2.DATA, TMP2.NUMERO_TITULO) TMP3
         GROUP BY TMP3.CODIGO_FORNECEDOR, TMP3.RAZAO_SOCIAL, TMP3.CODIGO_EMPRESA, TMP3.RAZAO_EMPRESA) TMP4
 ORDER BY /*ORDEM_NUMERICA(I)*/ TMP4.CODIGO_FORNECEDOR /*ORDEM_NUMERICA(F)*/ /*ORDEM_ALFABETICA(I)*/ TMP4.RAZAO_SOCIAL /*ORDEM_ALFABETICA(F)*/
