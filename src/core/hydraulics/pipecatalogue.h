#pragma once

#include "hydraulics/pipematerialrecord.h"

#include <QString>
#include <QStringList>

// The pipe materials a user may pick, and what is known of each: the user
// pipe file in the program's folder over the shipped pipe table. Both are
// read afresh on every call, so edits of the user file take effect at once.
class PipeCatalogue
{
public:
    // table may be nullptr: only the user pipe file is used then.
    PipeCatalogue(QString appDir, const PipeTableSource *table);
    virtual ~PipeCatalogue() = default;

    const QString &appDir() const { return m_appDir; }

    // The shipped materials in table order, then the user file's sections
    // from the last to the first, each added only when no entry of the list
    // so far has the same name ignoring case.
    QStringList LoadPipeMaterials() const;

    // The user file's last section named exactly so; else the table's row;
    // else the empty record (carrying only the name).
    virtual PipeMaterialRecord LookUpPipeMaterial(const QString &name) const;

private:
    QString m_appDir;
    const PipeTableSource *m_table = nullptr;
};
