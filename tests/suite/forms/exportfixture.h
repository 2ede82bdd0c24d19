#pragma once
// What the export tests work on: a small SQLite file with one record of each kind the
// spreadsheets tell apart (an amount, a whole number, a text of digits, a date at midnight, a date
// with a time, a date left NULL), its query under the module's database name, a one-band report
// over it.

#include "testdatabase.h"
#include "workbookreader.h"

#include "reporting/aliases.h"
#include "querypipeline/querypipeline.h"
#include "db/tdatabase.h"
#include "db/tquery.h"

#include <memory>

struct ExportFixture
{
    TestDatabase file{
        "create table titulo(CODIGO integer, VALOR number, NOME varchar2(40), DIGITOS varchar2(9),"
        " EMISSAO date, BAIXA date);"
        "insert into titulo values (7, 1234.56, 'Alfa Ltda', '123', '2024-03-05 00:00:00', NULL);"
        "insert into titulo values (8, -0.1, 'Beta & Cia', '007', '2024-03-05 14:07:00',"
        " '2024-04-01 00:00:00');"};
    keldo::db::TDatabase database;
    keldo::db::TQuery query;
    keldo::reporting::TppReport report{QStringLiteral("ppRelatorio")};
    std::unique_ptr<keldo::querypipeline::QueryPipeline> pipeline;

    explicit ExportFixture(const QString& where = QString())
    {
        database.SetDatabaseName(QStringLiteral("Data_Base"));
        database.SetDriverName(QStringLiteral("SQLITE"));
        database.SetParams(file.params());
        query.SetDatabaseName(QStringLiteral("Data_Base"));
        query.SQL().SetText(
            QStringLiteral("select CODIGO, VALOR, NOME, DIGITOS as NUMERO_DOCUMENTO, "
                           "EMISSAO, BAIXA "
                           "from titulo ") +
            where + QStringLiteral(" order by codigo"));
        query.Open();
        pipeline =
            std::make_unique<keldo::querypipeline::QueryPipeline>(query, QStringLiteral("ppDB"));
        report.setDataPipeline(pipeline.get());
        keldo::reporting::PageSetup& page = report.pageSetup();
        page.paperWidth = 210;
        page.paperHeight = 297;
        auto* title = report.createBand(keldo::reporting::BandKind::Title, 10);
        auto* caption = title->add<keldo::reporting::TppLabel>(QStringLiteral("ppTitulo"));
        caption->setCaption(QStringLiteral("Títulos exportados"));
        caption->setGeometry(10, 0, 100, 6);
        auto* detail = report.createBand(keldo::reporting::BandKind::Detail, 6);
        const char* fields[] = {"NOME", "NUMERO_DOCUMENTO"};
        for (int i = 0; i < 2; ++i) {
            auto* text = detail->add<keldo::reporting::TppDBText>(QString::fromLatin1(fields[i]));
            text->setDataPipeline(pipeline.get());
            text->setDataField(QString::fromLatin1(fields[i]));
            text->setGeometry(10 + 60 * i, 0, 55, 5);
        }
    }
};
