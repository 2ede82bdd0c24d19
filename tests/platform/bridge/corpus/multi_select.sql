SELECT T.*  FROM (
select 0 SEL, c.id_ordem_venda "Código", c.descricao "Descrição", c.ativo ATIVO from keldo_ven.ordem_venda c where c.codigo_empresa = 1 order by c.id_ordem_venda desc
) T
/* Clausula WHERE */
WHERE LOWER("Descrição") LIKE '%a%'
/* Clausula ORDER BY */