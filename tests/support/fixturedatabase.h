#pragma once

#include <QString>

// The CREATE statements of the formula database as the program ships them,
// so fixtures have the same tables, columns and defaults as the real file.
// Empty when the schema file cannot be read.
QString formulaDatabaseSchema();

// Creates the plain (unencrypted) SQLite file fileName and runs sql in it.
// Returns false, after a warning with SQLite's message, when the file cannot
// be opened or a statement fails; meant for QVERIFY.
bool writeFixtureDatabase(const QString &fileName, const QString &sql);
