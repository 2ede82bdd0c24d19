// What the report benchmarks share: the filter they run the report with (the whole of 2024,
// pending and compensated), the generated database they run it on, and opening it.
#pragma once

#include "embedded/databasefile.h"
#include "report/reportqueries.h"
#include "db/tdatabase.h"
#include "format/tdatetime.h"

#include <filesystem>
#include <memory>
#include <string>

namespace bench {

inline const QString kDatabaseName = QStringLiteral("Data_Base");

inline keldo::report::AdvanceFilter benchFilter(bool analytic)
{
    keldo::report::AdvanceFilter f;
    f.dataInicial = keldo::format::EncodeDate(2024, 1, 1);
    f.dataFinal = keldo::format::EncodeDate(2024, 12, 31);
    f.baseDate = keldo::format::EncodeDate(2024, 12, 31);
    f.anoOrdemCompra = 2024;
    f.pendentes = true;
    f.compensados = true;
    f.analitico = analytic;
    return f;
}

// A database of `advances` generated advances in the temporary folder, named after `name`;
// throws what the generator throws.
inline std::string generatedDatabase(const std::string& name, long long advances)
{
    keldo::embedded::DatabaseFileOptions options;
    options.output =
        (std::filesystem::temp_directory_path() / (name + "-" + std::to_string(advances) + ".db"))
            .string();
    options.content = keldo::embedded::DatabaseFileOptions::Content::Generated;
    options.advances = advances;
    options.replace = true;
    keldo::embedded::buildDatabaseFile(options);
    return options.output;
}

inline std::unique_ptr<keldo::db::TDatabase> openDatabase(const std::string& path)
{
    auto database = std::make_unique<keldo::db::TDatabase>();
    database->SetDatabaseName(kDatabaseName);
    database->SetDriverName(QStringLiteral("SQLITE"));
    database->SetParams({QStringLiteral("PATH=") + QString::fromStdString(path)});
    database->Open();
    return database;
}

} // namespace bench
