SELECT /*PRG7879*/ * FROM(
select e.codigo_empresa codigo,
'( ' || e.codigo_empresa || ' ) - ' || e.razao_social razao_social
from keldo_fis.empresa e
where e.codigo_empresa IN (select codigo_empresa from keldo.empresas_permitidas)
UNION ALL
SELECT 0 codigo,
'<Todas>' razao_social
FROM dual
order by codigo
)
