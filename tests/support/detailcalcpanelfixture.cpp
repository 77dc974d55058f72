#include "detailcalcpanelfixture.h"

#include "network/segmentgrid.h"
#include "network/tformadddetaildata.h"

#include <QLineEdit>
#include <QTest>

PipeMaterialRecord DetailCalcPanelFixture::pipe(const QString &name)
{
    PipeMaterialRecord record;
    record.Name = name;
    record.NominalDiameters = {"300", "400", "500"};
    record.InnerDiameters = {"294", "392", "490"};
    record.Prefix = QStringLiteral("DN");
    record.Roughness = 0.013;
    record.PipeType = QStringLiteral("塑料管");
    return record;
}

DetailCalcHeader DetailCalcPanelFixture::fileHeader()
{
    DetailCalcHeader header;
    header.province = QStringLiteral("某省");
    header.city = QStringLiteral("某市");
    header.repeatYear = QStringLiteral("5");
    header.t1 = QStringLiteral("10");
    header.defaultSlope = QStringLiteral("4");
    return header;
}

NetworkResult DetailCalcPanelFixture::withTotals(NetworkResult result, const SegmentList &segments)
{
    result.totalLength = totalLengthText(segments);
    result.totalArea = totalAreaText(segments);
    return result;
}

DetailCalcHost DetailCalcPanelFixture::makeHost()
{
    m_pipes = std::make_unique<PipeCatalogue>(m_dir.path(), &m_table);
    DetailCalcHost host;
    host.pipes = [this] { return m_pipes.get(); };
    host.materials = [] { return QStringList{"塑料管", "钢筋混凝土管", "矩形明沟", "梯形明沟", "矩形暗沟", "梯形暗沟"}; };
    host.materialIndex = [] { return 0; };
    host.editText = [](const QString &name) {
        return name == u"EditHengGuanPoDu" ? QStringLiteral("4") : name == u"EditRepeatYear" ? QStringLiteral("5")
                                                                                            : QStringLiteral("0.50");
    };
    host.calcByInner = [] { return true; };
    host.compute = [](SegmentList &segments, bool) { return withTotals(NetworkResult(), segments); };
    host.header = [] { return fileHeader(); };
    host.applyHeader = [](const DetailCalcHeader &) { return QString(); };
    host.sheetHeader = [] { return NetworkSheetHeader(); };
    host.designRules = [] { return DesignRuleValues(); };
    host.computationInputs = [] { return LineComputationInputs(); };
    return host;
}

void DetailCalcPanelFixture::openPanel(DetailCalcHost host)
{
    m_window = std::make_unique<QWidget>();
    m_panel = new DetailCalcPanel(std::move(host), m_window.get());
    m_panel->showMessage = [](QMessageBox::Icon, const QString &, const QString &) {};
    m_panel->ask = [](QMessageBox::Icon, const QString &, const QString &) { return true; };
    m_panel->choose = [](QMessageBox::Icon, const QString &, const QString &, const QStringList &) { return 1; };
    m_panel->askSaveFileName = [](const QString &, const QStringList &) { return QString(); };
    m_panel->askOpenFileName = [](const QStringList &) { return QString(); };
    m_panel->openDocument = [](const QString &) {};
    m_window->resize(1000, 400);
    m_window->show();
}

void DetailCalcPanelFixture::closePanel()
{
    m_window.reset();
    m_panel = nullptr;
}

void DetailCalcPanelFixture::addSegment(const QString &area)
{
    m_panel->AddSegment();
    TFormAddDetailData *dialog = m_panel->segmentDialog();
    QVERIFY(dialog);
    dialog->field(QStringLiteral("edt_WaterArea"))->setText(area);
    dialog->confirm();
    dialog->close();
}
