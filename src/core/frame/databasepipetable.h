#pragma once

#include "hydraulics/pipematerialrecord.h"

class FormulaDatabase;

// The pipe table of the formula database as the pipe catalogue reads it.
// The database must outlive this object.
class DatabasePipeTable : public PipeTableSource
{
public:
    explicit DatabasePipeTable(const FormulaDatabase &database);

    QStringList pipeNames() const override;
    // The diameter texts are split on "|" with no entry dropped; an empty
    // text gives an empty list.
    std::optional<PipeMaterialRecord> pipeRecord(const QString &name) const override;

private:
    const FormulaDatabase &m_database;
};
