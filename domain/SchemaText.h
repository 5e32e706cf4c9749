#pragma once
// The text of the schema files that the delivered databases are built from (made by the build).

namespace brevola {

const char* MainDatabaseSchemaText();    // data/ZelkoTA.sql
const char* HistoryDatabaseSchemaText(); // data/ZelkoTAHistory.sql
const char* ArchiveDatabaseSchemaText(); // data/ZelkoTA_History.sql

} // namespace brevola
