SELECT NUMERO_ORDEM_COMPRA FROM KELDO_MAT.Ordem_Compra 
WHERE (Ano_Ordem_Compra = decode(nvl(?,0),0,Ano_Ordem_Compra,?))
AND (Numero_Ordem_Compra = ?)