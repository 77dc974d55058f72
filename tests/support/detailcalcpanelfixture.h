#pragma once

#include "fakepipetable.h"
#include "hydraulics/pipecatalogue.h"
#include "network/detailcalchost.h"
#include "network/detailcalcpanel.h"

#include <QObject>
#include <QTemporaryDir>
#include <QWidget>

#include <memory>

// The detailed-calculation panel as the window tests drive it, in a window of
// its own over a host made here instead of the main window: the test classes
// of the panel derive from it, build the host in init() and close the panel
// in cleanup().
class DetailCalcPanelFixture : public QObject
{
    Q_OBJECT

protected:
    // A pipe of the fake table: DN300, DN400 and DN500 (inner 294, 392 and
    // 490 mm), n = 0.013.
    static PipeMaterialRecord pipe(const QString &name);

    // The defaults saved with the line: 某省 某市, P = 5, t1 = 10, 4 ‰.
    static DetailCalcHeader fileHeader();

    // The result the host's computation ends with, with the line's totals.
    static NetworkResult withTotals(NetworkResult result, const SegmentList &segments);

    // A host as the main window fills it: a new catalogue of 塑料管 and
    // 钢筋混凝土管, the six items of cbb_Pipe with the first selected, the
    // edits' texts (EditHengGuanPoDu 4, EditRepeatYear 5, every other 0.50),
    // by the inner diameter, fileHeader(); its computation only adds up the
    // totals; no sheet header, design rules or inputs of its own.
    DetailCalcHost makeHost();

    // A new 1000 × 400 window with the panel over `host`, shown. Messages
    // are dropped, questions answered yes (the second of their own buttons),
    // and no file dialog or document is opened; the test puts its own hooks
    // in where it checks them.
    void openPanel(DetailCalcHost host);
    void closePanel();

    // A segment added through the dialog with only its own area typed in
    // (m²), the dialog closed after it.
    void addSegment(const QString &area);

    FakePipeTable m_table{{pipe(QStringLiteral("塑料管")), pipe(QStringLiteral("钢筋混凝土管"))}};
    std::unique_ptr<PipeCatalogue> m_pipes;
    std::unique_ptr<QWidget> m_window;
    DetailCalcPanel *m_panel = nullptr;
    QTemporaryDir m_dir;
};
