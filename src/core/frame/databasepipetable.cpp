#include "frame/databasepipetable.h"

#include "frame/formuladatabase.h"

DatabasePipeTable::DatabasePipeTable(const FormulaDatabase &database)
    : m_database(database)
{
}

QStringList DatabasePipeTable::pipeNames() const
{
    return m_database.pipeNames();
}

std::optional<PipeMaterialRecord> DatabasePipeTable::pipeRecord(const QString &name) const
{
    const std::optional<PipeRow> row = m_database.pipe(name);
    if (!row)
        return std::nullopt;
    PipeMaterialRecord record;
    record.Name = name;
    record.NominalDiameters = splitDiameterList(row->diameters);
    record.InnerDiameters = splitDiameterList(row->innerDiameters);
    record.Prefix = row->prefix;
    record.Roughness = row->roughness;
    record.PipeType = row->pipeType;
    return record;
}
