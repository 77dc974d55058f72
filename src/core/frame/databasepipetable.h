#pragma once

#include "hydraulics/pipematerialrecord.h"

#include <QString>
#include <optional>

class FormulaDatabase;

// The pipe table of the formula database as the pipe catalogue reads it.
// The database must outlive this object. The last record looked up is kept:
// one calculation asks for its material several times, and the database is
// read-only, so a row read once stays valid for the connection's life.
class DatabasePipeTable : public PipeTableSource
{
public:
    explicit DatabasePipeTable(const FormulaDatabase &database);

    QStringList pipeNames() const override;
    // The diameter texts are split on "|" with no entry dropped; an empty
    // text gives an empty list.
    std::optional<PipeMaterialRecord> pipeRecord(const QString &name) const override;

private:
    std::optional<PipeMaterialRecord> readRecord(const QString &name) const;

    const FormulaDatabase &m_database;
    mutable bool m_hasLastLookUp = false;
    mutable QString m_lastName;
    mutable std::optional<PipeMaterialRecord> m_lastRecord;  // of m_lastName; nothing when it has no row
};
