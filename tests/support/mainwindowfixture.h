#pragma once

#include "frame/tformstormcalc.h"

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// The main window as the window tests start it: a settings folder of its
// own, a program folder with a user formula of 天津 beside the database's
// (q = 1000/t^0.5, id 50001, so that 天津's list has two), and a folder for
// the data files a test writes. The test classes derive from it and call
// setUpFolders() in initTestCase().
class MainWindowFixture : public QObject
{
    Q_OBJECT

protected:
    void setUpFolders();

    // A new main window on the program folder, shown and started; active
    // when asked (keyboard tests).
    std::unique_ptr<TFormStormCalc> startMainWindow(bool active = false) const;

    // A version 1.20 data file of one computed-looking HDPE segment
    // (40 m, 0.5 ha, ψ 0.6, DN400), t1 12, default slope 3, in GBK with CR LF;
    // `formulaLine` ("公式编号=2001") after the row when not empty.
    QString writeOneSegmentFile(const QString &name, const QString &province, const QString &city,
                                const QString &repeatYear, const QString &formulaLine) const;

    QTemporaryDir m_configDir;
    QTemporaryDir m_appDir;
    QTemporaryDir m_files;
};
