#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

// A detailed-calculation data file as the program writes it (GBK, CR LF):
// version 1.20, the place, P = 3, t1 = 10 min, HDPE双壁波纹管 by inner
// diameter, default slope 3 ‰, then the segment rows and any further lines
// (`extra`, lines separated by CR LF).
QByteArray DetailCalcDataFile(const QStringList &rows, const QString &extra = QString(),
                              const QString &province = QStringLiteral("河北"),
                              const QString &city = QStringLiteral("石家庄"));
