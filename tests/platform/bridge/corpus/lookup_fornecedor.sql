SELECT * FROM (
select razao_social "Razão Social", codigo_fornecedor "Código", cgc "CGC", nome_fantasia "Fantasia" from KELDO_MAT.Fornecedor UNION ALL select '< Todos >', 0, null, null from dual
)
/* Clausula WHERE */
WHERE UPPER("Razão Social") LIKE '%SILVA%'
/* Clausula ORDER BY */
ORDER BY "Código"