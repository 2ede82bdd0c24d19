/*
 * Builds the SQL text for each lookup as a list of lines joined with newlines. Numeric filter
 * values are written in through whole(). A value of 0 lifts that restriction: the sales-order
 * statement leaves its WHERE out, and the purchase-order statement turns the comparison into a
 * column-to-itself test.
 */
#include "report/lookupstatements.h"

#include <QStringList>

namespace keldo::report {

namespace {

// Fixed notation, no decimals, rounded: 2023.0 gives "2023" and 12.6 gives "13".
QString whole(double value)
{
    return QString::number(value, 'f', 0);
}

} // namespace

QString fornecedorLookupStatement()
{
    return QStringList{
        QStringLiteral("SELECT razao_social \"Razão Social\", codigo_fornecedor \"Código\", "
                       "cgc \"CGC\", nome_fantasia \"Fantasia\""),
        QStringLiteral("FROM KELDO_MAT.Fornecedor"),
        QStringLiteral("UNION ALL"),
        QStringLiteral("SELECT '< Todos >', 0, null, null FROM dual"),
    }
        .join(QLatin1Char('\n'));
}

QString empenhoLookupStatement()
{
    return QStringList{
        QStringLiteral("SELECT descricao \"Descrição\", codigo_empenho \"Código\""),
        QStringLiteral("FROM KELDO_GER.empenho"),
        QStringLiteral("WHERE ativo = 1 AND tipo_empenho_financeiro = 1"),
    }
        .join(QLatin1Char('\n'));
}

QString ordemVendaLookupStatement(double codigoEmpresa)
{
    QStringList lines{
        QStringLiteral("SELECT c.id_ordem_venda \"Código\", c.numero_referencia_frigorifico "
                       "\"Contrato\", c.descricao \"Descrição\""),
        QStringLiteral("FROM keldo_ven.ordem_venda c"),
    };
    // Code 0 means any company, so the clause is left out entirely.
    if (codigoEmpresa != 0)
        lines << QStringLiteral("WHERE c.codigo_empresa = ") + whole(codigoEmpresa);
    lines << QStringLiteral("ORDER BY c.id_ordem_venda DESC");
    return lines.join(QLatin1Char('\n'));
}

QString ordemCompraLookupStatement(double codigoFornecedor, double anoOrdemCompra,
                                   double codigoEmpresa)
{
    const QString fornecedor = whole(codigoFornecedor);
    const QString ano = whole(anoOrdemCompra);
    const QString empresa = whole(codigoEmpresa);
    // Decode(v,0,col,v) yields the column itself when v is 0. With supplier 0 the test reads
    // "Codigo_fornecedor = Codigo_fornecedor", which holds for every row whose column is not null.
    // With supplier 57 it reads "= 57".
    return QStringList{
        QStringLiteral("SELECT DISTINCT Ordem.NUMERO_ORDEM_COMPRA \"Número\", "
                       "Ordem.ANO_ORDEM_COMPRA \"Ano\""),
        QStringLiteral("FROM KELDO_MAT.ORDEM_COMPRA Ordem"),
        QStringLiteral("WHERE (Ordem.Codigo_fornecedor = Decode(") + fornecedor +
            QStringLiteral(",0,Ordem.Codigo_fornecedor, ") + fornecedor + QStringLiteral(")) "),
        QStringLiteral("AND (Ordem.Ano_Ordem_Compra = Decode(") + ano +
            QStringLiteral(", 0, Ordem.Ano_Ordem_Compra, ") + ano + QStringLiteral(")) "),
        QStringLiteral("AND (Ordem.Codigo_empresa = Decode(") + empresa +
            QStringLiteral(",0,Ordem.Codigo_empresa,") + empresa + QStringLiteral(")) "),
        QStringLiteral("AND keldo.permissao_empresa(Ordem.Codigo_empresa) = 1 "),
        QStringLiteral("ORDER BY Ordem.ANO_ORDEM_COMPRA, Ordem.NUMERO_ORDEM_COMPRA"),
    }
        .join(QLatin1Char('\n'));
}

} // namespace keldo::report
