#include "hydraulics/pipecatalogue.h"

#include "hydraulics/userpipefile.h"

#include <utility>

PipeCatalogue::PipeCatalogue(QString appDir, const PipeTableSource *table)
    : m_appDir(std::move(appDir))
    , m_table(table)
{
}

QStringList PipeCatalogue::LoadPipeMaterials() const
{
    QStringList materials;
    if (m_table)
        materials = m_table->pipeNames();

    const UserPipeFile userFile(m_appDir);
    const QStringList sections = userFile.sectionNames();
    for (auto section = sections.crbegin(); section != sections.crend(); ++section) {
        if (!materials.contains(*section, Qt::CaseInsensitive))
            materials.append(*section);
    }
    return materials;
}

PipeMaterialRecord PipeCatalogue::LookUpPipeMaterial(const QString &name) const
{
    if (std::optional<PipeMaterialRecord> user = UserPipeFile(m_appDir).record(name))
        return std::move(*user);
    if (m_table) {
        if (std::optional<PipeMaterialRecord> shipped = m_table->pipeRecord(name))
            return std::move(*shipped);
    }
    PipeMaterialRecord empty;
    empty.Name = name;
    return empty;
}
