#include "network/detailcalcpanel.h"
#include "network/returnperiodsettingbox.h"
#include "network/tformimporttable.h"
#include "table/segmenttableline.h"

#include "calculation/decimaltext.h"
#include "frame/appfonts.h"
#include "frame/pluvixerror.h"
#include "frame/savefilename.h"
#include "hydraulics/pipecatalogue.h"
#include "hydraulics/numberformat.h"
#include "network/designrules.h"
#include "network/elevationgrid.h"
#include "network/segmentgrid.h"
#include "network/segmentsection.h"
#include "sheet/spreadsheetexport.h"
#include "network/linechangecommand.h"
#include "network/windowinputcommand.h"
#include "network/segmenttablemodel.h"
#include "network/segmentvalidation.h"
#include "network/tformadddetaildata.h"
#include "workbookpictures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHideEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScopeGuard>
#include <QScreen>
#include <QShowEvent>
#include <QSignalBlocker>
#include <QTableView>
#include <QTimer>
#include <QUndoGroup>
#include <QUndoStack>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// The tag is not stored: createButtons numbers the entries by position from 1, so their order must
// match the cases of btn_XiangSuan1Click.
struct ButtonSpec
{
    const char *caption;
    const char *hint;
};

// btn_XiangSuan1 … 6, by Tag.
const ButtonSpec kButtons[] = {
    {"输入数据", "输入原始数据"}, {"保存数据", "保存数据"},         {"载入数据", "载入保存的数据"},
    {"初  算", "锁定坡度自动计算"}, {"输出结果", "输入计算书到excel表格"}, {"复  算", "锁定管径、坡度自动计算"},
};

constexpr int kGridRowHeight_px = 22;
constexpr int kMaterialColumnWidth_px = 120;
// The height asked for; toggleMaximised reduces it when the screen offers less.
constexpr int kMaxWindowHeight_px = 518;
constexpr int kStartLevelWidth_px = 70;

// cbb_StartLevel's items and cbb_PipeConnection's, in PipeConnection order.
enum StartLevelKind { StartInvert, StartDepth };
// The position chosen is compared with StartLevelKind, so the texts must keep the order of that
// enum.
const char *const kStartLevelKinds[] = {"起点管内底标高", "起点埋深"};
// elevationInputs reads position 1 as InvertMatching and anything else as CrownMatching, so
// swapping the texts would swap the rule applied.
const char *const kConnections[] = {"管顶平接", "管底平接"};

const char *const kStartLevelStyle = "";
const char *const kRefusedStartLevelStyle = "QLineEdit { background: #ffd6d6; }";
// The notice over the grid while the results are not current.
const char *const kResultStateStyle = "QLabel { background: #fff3cd; color: #7a4b00; padding: 2px 6px; }";
constexpr int kFlagListRows = 4;  // the list of flags grows to this many lines, then scrolls
constexpr int kStartLevelMergeId = 1;  // the steps of typing into the start field join
constexpr int kOutletLevelMergeId = 2;  // and those of the outlet level
// Steps kept for 撤销: each keeps its line twice (before and after), so a
// long line's history is bounded.
constexpr int kUndoSteps = 200;

} // namespace

DetailCalcPanel::DetailCalcPanel(DetailCalcHost host, QWidget *parent)
    : QWidget(parent), m_host(std::move(host))
{
    setObjectName(QStringLiteral("Panel_CalcDetail_Contents"));
    showMessage = [this](QMessageBox::Icon icon, const QString &caption, const QString &text) {
        QMessageBox box(icon, caption, text, QMessageBox::Ok, window());
        box.exec();
    };
    ask = [this](QMessageBox::Icon icon, const QString &caption, const QString &text) {
        QMessageBox box(icon, caption, text, QMessageBox::Ok | QMessageBox::Cancel, window());
        box.setDefaultButton(QMessageBox::Cancel);
        return box.exec() == QMessageBox::Ok;
    };
    askSaveFileName = [this](const QString &proposed, const QStringList &filters) {
        return QFileDialog::getSaveFileName(window(), QString(), proposed, filters.join(QStringLiteral(";;")));
    };
    askOpenFileName = [this](const QStringList &filters) {
        return QFileDialog::getOpenFileName(window(), QString(), QString(), filters.join(QStringLiteral(";;")));
    };
    openDocument = [](const QString &fileName) { QDesktopServices::openUrl(QUrl::fromLocalFile(fileName)); };
    choose = [this](QMessageBox::Icon icon, const QString &caption, const QString &text, const QStringList &buttons) {
        QMessageBox box(icon, caption, text, QMessageBox::NoButton, window());
        QList<QAbstractButton *> added;
        for (int i = 0; i < buttons.size(); ++i) {
            const bool cancels = i == buttons.size() - 1;
            added << box.addButton(buttons.at(i), cancels ? QMessageBox::RejectRole : QMessageBox::AcceptRole);
        }
        if (!added.isEmpty())
            box.setEscapeButton(added.last());
        box.exec();
        const int chosen = int(added.indexOf(box.clickedButton()));
        return chosen < 0 ? int(buttons.size()) - 1 : chosen;
    };
    askImportTable = [this](const QString &fileName, const SegmentTableDefaults &defaults) {
        const PipeCatalogue *pipes = m_host.pipes ? m_host.pipes() : nullptr;
        TFormImportTable dialog(fileName, defaults, [pipes](const QString &material) {
            return !pipes || !pipes->LookUpPipeMaterial(material).NominalDiameters.isEmpty();
        }, window());
        return dialog.exec() == QDialog::Accepted ? dialog.table() : std::nullopt;
    };

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(4);
    createButtons();
    createGrid();
    createTotals();
    createMenu();
    createUndoActions();
}

// The segment dialog is a child of the top-level window, not of the panel, and its callback holds
// this panel, so it has to go first. m_dialog is a QPointer and is already null if the owner has
// deleted the dialog.
DetailCalcPanel::~DetailCalcPanel()
{
    if (m_dialog)
        delete m_dialog;
}

void DetailCalcPanel::createButtons()
{
    auto *row = new QHBoxLayout;
    int tag = 1;
    for (const ButtonSpec &spec : kButtons) {
        auto *button = new QPushButton(QString::fromUtf8(spec.caption), this);
        button->setObjectName(QStringLiteral("btn_XiangSuan%1").arg(tag));
        button->setToolTip(QString::fromUtf8(spec.hint));
        button->setProperty("tag", tag);
        connect(button, &QPushButton::clicked, this, [this, tag] { btn_XiangSuan1Click(tag); });
        m_buttons.append(button);
        row->addWidget(button);
        ++tag;
    }
    row->addWidget(createExportDrawingsCheck());
    row->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
}

void DetailCalcPanel::createGrid()
{
    m_stateLabel = new QLabel(this);
    m_stateLabel->setObjectName(QStringLiteral("lbl_ResultState"));
    m_stateLabel->setStyleSheet(QString::fromLatin1(kResultStateStyle));
    m_stateLabel->hide();
    static_cast<QVBoxLayout *>(layout())->addWidget(m_stateLabel);
    m_model = new SegmentTableModel(m_line.segments, this);
    if (m_host.designRules)
        m_model->setDitchFreeboard(m_host.designRules().ditchFreeboard_m);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("SG_DetailCalc"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ctrl+A selects every row; the actions on a row take the current one.
    m_grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_grid->verticalHeader()->setDefaultSectionSize(kGridRowHeight_px);
    m_grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    const QFontMetrics metrics(m_grid->horizontalHeader()->font());
    const QStringList &headers = SegmentGridHeaders();
    for (int c = 0; c < headers.size(); ++c)
        m_grid->setColumnWidth(c, metrics.horizontalAdvance(headers.at(c)) + 10);
    m_grid->setColumnWidth(ColMaterial, kMaterialColumnWidth_px);
    const QStringList &elevationHeaders = ElevationGridHeaders();
    for (int c = 0; c < elevationHeaders.size(); ++c) {
        const int column = SegmentTableModel::firstElevationColumn() + c;
        m_grid->setColumnWidth(column, metrics.horizontalAdvance(elevationHeaders.at(c)) + 10);
        m_grid->setColumnHidden(column, true);  // until an elevation is entered
    }
    m_grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_grid, &QTableView::customContextMenuRequested, this,
            [this](const QPoint &pos) { m_menu->popup(m_grid->viewport()->mapToGlobal(pos)); });
    connect(m_grid, &QTableView::doubleClicked, this, [this] { ModifySegment(); });
    static_cast<QVBoxLayout *>(layout())->addWidget(m_grid, 1);

    // The flags of the line under the grid: what the tint means, and every
    // flag by its segment (a click selects the segment).
    m_flagLegend = new QLabel(QStringLiteral("橙色：有设计规则提示，鼠标停留查看"), this);
    m_flagLegend->setObjectName(QStringLiteral("lbl_FlagLegend"));
    m_flagLegend->setStyleSheet(QStringLiteral("QLabel { color: #8a5300; }"));
    m_flagLegend->hide();
    m_flagList = new QListWidget(this);
    m_flagList->setObjectName(QStringLiteral("lst_Flags"));
    // One line per flag: the view need not measure each of thousands of them.
    m_flagList->setUniformItemSizes(true);
    m_flagList->hide();
    connect(m_flagList, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { selectRow(item->data(Qt::UserRole).toInt()); });
    static_cast<QVBoxLayout *>(layout())->addWidget(m_flagLegend);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_flagList);
}

void DetailCalcPanel::createTotals()
{
    auto *row = new QHBoxLayout;
    auto addTotal = [this, row](const QString &name, const QString &label, const QString &unit,
                                const QString &initial) {
        row->addWidget(new QLabel(label, this));
        auto *edit = new QLineEdit(initial, this);
        edit->setObjectName(name);
        edit->setReadOnly(true);
        edit->setMaximumWidth(110);
        row->addWidget(edit);
        row->addWidget(new QLabel(unit, this));
        row->addSpacing(16);
        return edit;
    };
    m_totalLength = addTotal(QStringLiteral("edt_TotalPipeLength"), QStringLiteral("管(沟)总长度："),
                             QStringLiteral("m"), QStringLiteral("0.00"));
    m_totalArea = addTotal(QStringLiteral("edt_TotalAreaNum"), QStringLiteral("区域总面积："), QStringLiteral("ha"),
                           QStringLiteral("0.00"));
    row->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addLayout(row);
    auto *elevationRow = new QHBoxLayout;
    createElevationInputs(elevationRow);
    elevationRow->addStretch(1);
    static_cast<QVBoxLayout *>(layout())->addLayout(elevationRow);
    // Why a start typed gives no elevations (a branch head without its own
    // start, a depth without the head's ground): else the columns just stay empty.
    m_elevationProblem = new QLabel(this);
    m_elevationProblem->setObjectName(QStringLiteral("lbl_ElevationProblem"));
    m_elevationProblem->setStyleSheet(QStringLiteral("QLabel { color: #8a5300; }"));
    m_elevationProblem->setWordWrap(true);
    m_elevationProblem->hide();
    static_cast<QVBoxLayout *>(layout())->addWidget(m_elevationProblem);
    m_returnPeriodBox = new ReturnPeriodSettingBox(this);
    static_cast<QVBoxLayout *>(layout())->addWidget(m_returnPeriodBox);
    // The settings belong to the line: a change is a step of its history.
    connect(m_returnPeriodBox, &ReturnPeriodSettingBox::changed, this, [this] {
        DetailCalcLine after = m_line;
        after.design.returnPeriod = m_returnPeriodBox->setting();
        pushLineStep(QStringLiteral("修改城镇类型和城区类型"), after, LineRows(), 0);
        emit repeatYearHintChanged(repeatYearHint());
    });
    // The network's own option, and for a forest the area each outfall
    // drains, on a row of their own: the rows above fill a narrow window.
    auto *networkRow = new QHBoxLayout;
    m_carryFlows = new QCheckBox(QStringLiteral("附加流量计入下游管段"), this);
    m_carryFlows->setObjectName(QStringLiteral("chk_CarryAdditionalFlows"));
    m_carryFlows->setToolTip(QStringLiteral("勾选：每个管段的附加流量也计入其下游的所有管段；不勾选：只计入本管段"));
    connect(m_carryFlows, &QCheckBox::toggled, this, [this](bool checked) {
        DetailCalcLine after = m_line;
        after.carryAdditionalFlows = checked;
        pushLineStep(QStringLiteral("修改附加流量计入下游管段"), after, LineRows(), 0);
    });
    m_outfallAreas = new QLabel(this);
    m_outfallAreas->setObjectName(QStringLiteral("lbl_OutfallAreas"));
    m_outfallAreas->setWordWrap(true);
    m_outfallAreas->hide();
    networkRow->addWidget(m_carryFlows);
    networkRow->addSpacing(8);
    networkRow->addWidget(m_outfallAreas, 1);
    static_cast<QVBoxLayout *>(layout())->addLayout(networkRow);
}

// The line-wide inputs of the elevations under the totals: which start is
// given (the first invert or its burial depth), its value and the way the
// segments meet. They change the elevations at once; the network itself is
// not recomputed.
void DetailCalcPanel::createElevationInputs(QHBoxLayout *row)
{
    m_startKind = new QComboBox(this);
    m_startKind->setObjectName(QStringLiteral("cbb_StartLevel"));
    for (const char *kind : kStartLevelKinds)
        m_startKind->addItem(QString::fromUtf8(kind));
    m_startKind->setToolTip(QStringLiteral("第一个管段上端的管内底标高，或其埋设深度（需有上端地面标高）"));
    m_startLevel = new QLineEdit(this);
    m_startLevel->setObjectName(QStringLiteral("edt_StartLevel"));
    m_startLevel->setMaximumWidth(kStartLevelWidth_px);
    m_startLevel->setPlaceholderText(QStringLiteral("不计高程"));
    m_startLevel->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), m_startLevel));
    m_connection = new QComboBox(this);
    m_connection->setObjectName(QStringLiteral("cbb_PipeConnection"));
    for (const char *connection : kConnections)
        m_connection->addItem(QString::fromUtf8(connection));
    m_connection->setToolTip(QStringLiteral("管道连接方式"));
    row->addWidget(m_startKind);
    row->addWidget(m_startLevel);
    row->addWidget(new QLabel(QStringLiteral("m"), this));
    row->addSpacing(8);
    row->addWidget(m_connection);
    // The water level at the outlet, which the SWMM check holds its outfall
    // at; empty: the line discharges freely.
    m_outletLevel = new QLineEdit(this);
    m_outletLevel->setObjectName(QStringLiteral("edt_OutletLevel"));
    m_outletLevel->setMaximumWidth(kStartLevelWidth_px);
    m_outletLevel->setPlaceholderText(QStringLiteral("自由出流"));
    m_outletLevel->setToolTip(QStringLiteral("出口水位（河道或下游管道的水位），SWMM校核的出口按此固定水位"));
    m_outletLevel->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("-?[0-9]*\\.?[0-9]*")), m_outletLevel));
    row->addSpacing(8);
    row->addWidget(new QLabel(QStringLiteral("出口水位"), this));
    row->addWidget(m_outletLevel);
    row->addWidget(new QLabel(QStringLiteral("m"), this));
    connect(m_outletLevel, &QLineEdit::textChanged, this, [this] {
        QString reason;
        const std::optional<double> value = outletLevelValue(&reason);
        m_outletLevel->setStyleSheet(QString::fromLatin1(reason.isEmpty() ? kStartLevelStyle : kRefusedStartLevelStyle));
        m_outletLevel->setToolTip(reason.isEmpty() ? QString() : QStringLiteral("出口水位") + reason);
        DetailCalcLine after = m_line;
        after.elevations.outletLevel_m = value;
        pushLineStep(QStringLiteral("修改出口水位"), after, LineRows(), 0, kOutletLevelMergeId, m_outletEditSession);
    });
    connect(m_outletLevel, &QLineEdit::editingFinished, this, [this] { ++m_outletEditSession; });
    connect(m_startLevel, &QLineEdit::textChanged, this, [this] { startLevelEdited(); });
    // Leaving the field ends its step; a kind chosen is a step of its own.
    connect(m_startLevel, &QLineEdit::editingFinished, this, [this] { ++m_startEditSession; });
    connect(m_startKind, qOverload<int>(&QComboBox::activated), this, [this] {
        ++m_startEditSession;
        startLevelEdited();
        ++m_startEditSession;
    });
    connect(m_connection, qOverload<int>(&QComboBox::currentIndexChanged), this, [this](int index) {
        DetailCalcLine after = m_line;
        after.elevations.connection = index == 1 ? PipeConnection::InvertMatching : PipeConnection::CrownMatching;
        pushLineStep(QStringLiteral("修改管道连接方式"), after, LineRows(), 0);
    });
}

// The value typed is the start of the kind chosen and replaces the other
// kind's; a value no start can have is refused (tinted, with the reason as
// its tooltip) and counts as not entered.
std::optional<double> DetailCalcPanel::startLevelValue(QString *reason) const
{
    const bool depth = m_startKind->currentIndex() == StartDepth;
    const QString text = m_startLevel->text();
    std::optional<double> value = parseDecimal(text);
    QString refused;
    if (value) {
        refused = impossibleValueReason(depth ? SegmentField::BurialDepth : SegmentField::GroundElevation, *value);
        if (!refused.isEmpty())
            value.reset();
    } else if (!text.trimmed().isEmpty()) {
        refused = QStringLiteral("数值有误");
    }
    if (reason)
        *reason = refused;
    return value;
}

std::optional<double> DetailCalcPanel::outletLevelValue(QString *reason) const
{
    std::optional<double> value = parseDecimal(m_outletLevel->text());
    const QString refused = value ? impossibleValueReason(SegmentField::GroundElevation, *value)
                            : m_outletLevel->text().trimmed().isEmpty() ? QString()
                                                                        : QStringLiteral("数值有误");
    if (!refused.isEmpty())
        value.reset();
    if (reason)
        *reason = refused;
    return value;
}

void DetailCalcPanel::startLevelEdited()
{
    const bool depth = m_startKind->currentIndex() == StartDepth;
    QString reason;
    const std::optional<double> value = startLevelValue(&reason);
    m_startLevel->setStyleSheet(QString::fromLatin1(reason.isEmpty() ? kStartLevelStyle : kRefusedStartLevelStyle));
    m_startLevel->setToolTip(reason.isEmpty() ? QString() : m_startKind->currentText() + reason);
    DetailCalcLine after = m_line;
    after.elevations.startInvert_m = depth ? std::nullopt : value;
    after.elevations.startDepth_m = depth ? value : std::nullopt;
    pushLineStep(QStringLiteral("修改") + m_startKind->currentText(), after, LineRows(), 0, kStartLevelMergeId,
                 m_startEditSession);
}

void DetailCalcPanel::showOutletLevel()
{
    const QSignalBlocker blockText(m_outletLevel);
    const std::optional<double> &level = m_line.elevations.outletLevel_m;
    m_outletLevel->setText(level ? decimalText(*level) : QString());
    m_outletLevel->setStyleSheet(QString::fromLatin1(kStartLevelStyle));
    m_outletLevel->setToolTip(QString());
}

// The start as held: the invert when there is one (it wins over a depth).
void DetailCalcPanel::showStartInputs()
{
    const QSignalBlocker blockText(m_startLevel);
    const LineElevationInputs &inputs = m_line.elevations;
    const bool depth = !inputs.startInvert_m && inputs.startDepth_m;
    m_startKind->setCurrentIndex(depth ? StartDepth : StartInvert);
    const std::optional<double> value = depth ? inputs.startDepth_m : inputs.startInvert_m;
    m_startLevel->setText(value ? decimalText(*value) : QString());
    m_startLevel->setStyleSheet(QString::fromLatin1(kStartLevelStyle));
    m_startLevel->setToolTip(QString());
}

LineElevationInputs DetailCalcPanel::elevationInputs() const
{
    LineElevationInputs inputs = m_line.elevations;
    inputs.ground.resize(m_line.segments.size());
    return inputs;
}

// A loaded file's elevation inputs, the ground one entry per segment.
void DetailCalcPanel::applyElevationInputs(const LineElevationInputs &inputs)
{
    m_line.elevations = inputs;
    m_line.elevations.ground.resize(m_line.segments.size());
    const QSignalBlocker blockConnection(m_connection);
    m_connection->setCurrentIndex(inputs.connection == PipeConnection::InvertMatching ? 1 : 0);
    showOutletLevel();
    showStartInputs();
}

void DetailCalcPanel::createMenu()
{
    m_menu = new QMenu(this);
    m_menu->setObjectName(QStringLiteral("PopupMenu_StringGrid"));
    auto add = [this](const char *name, const QString &text, const QKeySequence &shortcut, auto slot) {
        QAction *action = m_menu->addAction(text);
        action->setObjectName(QString::fromLatin1(name));
        if (!shortcut.isEmpty()) {
            action->setShortcut(shortcut);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);  // the shortcut works wherever the panel is
        }
        connect(action, &QAction::triggered, this, slot);
        return action;
    };
    add("mni_Add", QStringLiteral("添加 ..."), {}, [this] { AddSegment(); });
    add("mni_Modify", QStringLiteral("修改 ..."), {}, [this] { ModifySegment(); });
    add("mni_InsertRow", QStringLiteral("插入一行"), QKeySequence(Qt::CTRL | Qt::Key_Insert), [this] { insertRowMenu(); });
    add("mni_DeleteRow", QStringLiteral("删除一行"), QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { DeleteSegment(); });
    m_menu->addSeparator();
    add("mni_Copy", QStringLiteral("复制"), QKeySequence(QKeySequence::Copy), [this] { copySegments(); });
    add("mni_Paste", QStringLiteral("粘贴"), QKeySequence(QKeySequence::Paste), [this] { pasteSegments(); });
    m_menu->addSeparator();
    add("mni_moveUp", QStringLiteral("向上移动"), QKeySequence(Qt::CTRL | Qt::Key_U), [this] { MoveSegmentUp(); });
    add("mni_MoveDown", QStringLiteral("向下移动"), QKeySequence(Qt::CTRL | Qt::Key_D), [this] { MoveSegmentDown(); });
    m_menu->addSeparator();
    add("mni_ClearAllData", QStringLiteral("清空所有数据"), {}, [this] { ClearAllData(); });
    m_menu->addSeparator();
    QAction *maximise = add("mni_MaxXiangSuanArea", QStringLiteral("最大化计算区"), QKeySequence(Qt::Key_F11),
                            [this](bool checked) { toggleMaximised(checked); });
    maximise->setCheckable(true);
    m_menu->addSeparator();
    add("mni_Drawings", QStringLiteral("平面图和纵断面图 ..."), {}, [this] { openDrawings(); });
    add("mni_CalcReport", QStringLiteral("计算书 ..."), {}, [this] { openCalcReport(); });
    add("mni_LengthsFromCoordinates", QStringLiteral("由检查井坐标填入管段长度"), {}, [this] { fillLengthsFromCoordinates(); });
}

// value() returns null for a tag outside the list, such as 0 or 7, instead of failing.
QPushButton *DetailCalcPanel::button(int tag) const
{
    return m_buttons.value(tag - 1);
}

QAction *DetailCalcPanel::action(const QString &name) const
{
    return m_menu->findChild<QAction *>(name);
}

// The actions belong to the panel: their shortcuts work in the window that
// shows it, the maximised view included; the main window adds them to 编辑.
void DetailCalcPanel::createUndoActions()
{
    m_undoStack = new QUndoStack(this);
    m_undoStack->setUndoLimit(kUndoSteps);
    m_undoGroup = new QUndoGroup(this);
    m_undoGroup->addStack(m_undoStack);
    m_undoAction = m_undoGroup->createUndoAction(this, QStringLiteral("撤销"));
    m_undoAction->setObjectName(QStringLiteral("mni_Undo"));
    m_undoAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    m_redoAction = m_undoGroup->createRedoAction(this, QStringLiteral("重做"));
    m_redoAction->setObjectName(QStringLiteral("mni_Redo"));
    m_redoAction->setShortcuts({QKeySequence(Qt::CTRL | Qt::Key_Y), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)});
    for (QAction *action : {m_undoAction, m_redoAction}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void DetailCalcPanel::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    m_undoGroup->setActiveStack(m_undoStack);
    setClipboardActionsEnabled(true);
    // Changed while another calculation was shown: where the next step starts.
    m_windowInputs = currentWindowInputs();
    endInputTurnLater();
    emit repeatYearHintChanged(repeatYearHint());
}

// Hidden with its calculation type: 撤销 and 重做 are not the line's then.
// (Minimising the window is no reason.)
void DetailCalcPanel::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    if (!event->spontaneous()) {
        m_undoGroup->setActiveStack(nullptr);
        setClipboardActionsEnabled(false);
        emit repeatYearHintChanged(QString());
    }
}

void DetailCalcPanel::changeLine(const QString &name, const DetailCalcLine &after, int selectAfter)
{
    DetailCalcLine line = after;
    line.elevations.ground.resize(line.segments.size());
    pushLineStep(name, line, changedRows(m_line, line), selectAfter);
}

void DetailCalcPanel::pushLineStep(const QString &name, const DetailCalcLine &after, LineRows rows, int selectAfter,
                                   int mergeId, int session)
{
    if (sameLine(m_line, after)) {
        // Nothing the file keeps or the results depend on changed; the rows
        // are shown as the change would have shown them.
        showLine(after, rows, selectAfter);
        return;
    }
    // Undo and redo write the rows of the change again either way, to the
    // end of the longer line.
    if (!rows.empty() && after.segments.size() != m_line.segments.size())
        rows.last = std::max<int>(rows.last, int(std::max(after.segments.size(), m_line.segments.size())));
    m_undoStack->push(new LineChangeCommand(
        [this](const DetailCalcLine &line, LineRows shown, int select) { showLine(line, shown, select); }, name, m_line,
        selectedRow(), after, selectAfter, rows, mergeId, session));
    // A computation may have selected the formula it used.
    if (!m_applyingWindowInputs)
        m_windowInputs = currentWindowInputs();
}

void DetailCalcPanel::showLine(const DetailCalcLine &line, LineRows rows, int selectRow)
{
    const LineElevationInputs &was = m_line.elevations;
    const bool connectionChanged = line.elevations.connection != was.connection;
    m_line = line;
    m_line.elevations.ground.resize(m_line.segments.size());
    resolveTopology();
    if (!rows.empty())
        m_model->ShowSegmentRows(rows.first, rows.last, byInner(), m_topology.segmentManholes());
    // The start field is written only when it stands for another start than
    // the line's: what is being typed stays as typed.
    const LineElevationInputs &inputs = m_line.elevations;
    const bool depthShown = m_startKind->currentIndex() == StartDepth;
    const std::optional<double> shown = startLevelValue();
    const bool startMatches = depthShown ? !inputs.startInvert_m && inputs.startDepth_m == shown
                                         : !inputs.startDepth_m && inputs.startInvert_m == shown;
    if (!startMatches)
        showStartInputs();
    if (outletLevelValue() != inputs.outletLevel_m)
        showOutletLevel();
    if (connectionChanged) {
        const QSignalBlocker blockConnection(m_connection);
        m_connection->setCurrentIndex(inputs.connection == PipeConnection::InvertMatching ? 1 : 0);
    }
    showLineOptions();
    showReturnPeriodSetting();
    refreshWarnings();
    if (selectRow > 0)
        this->selectRow(selectRow);
}

// The town size and area type as the line holds them, without a step.
void DetailCalcPanel::showReturnPeriodSetting()
{
    const ReturnPeriodSetting &setting = m_line.design.returnPeriod;
    const ReturnPeriodSetting shown = m_returnPeriodBox->setting();
    if (shown.citySize == setting.citySize && shown.areaType == setting.areaType)
        return;
    {
        const QSignalBlocker block(m_returnPeriodBox);
        m_returnPeriodBox->setSetting(setting);
    }
    emit repeatYearHintChanged(repeatYearHint());
}

QString DetailCalcPanel::repeatYearHint() const
{
    return m_returnPeriodBox->hint();
}

void DetailCalcPanel::btn_XiangSuan1Click(int tag)
{
    switch (tag) {
    case 1: AddSegment(); break;
    case 2: SaveDetailCalcData(); break;
    case 3: LoadDetailCalcData(); break;
    case 4: computeNetwork(false); break;
    case 5: ExportDetailCalcXlsx(); break;
    case 6: computeNetwork(true); break;
    default: break;
    }
}

// Without the host function the inner diameter setting counts as on.
bool DetailCalcPanel::byInner() const
{
    return m_host.calcByInner ? m_host.calcByInner() : true;
}

// Of several selected rows the current one, else the first.
int DetailCalcPanel::selectedRow() const
{
    const QItemSelectionModel *selection = m_grid->selectionModel();
    const QModelIndexList rows = selection->selectedRows();
    if (rows.isEmpty())
        return 0;
    const QModelIndex current = selection->currentIndex();
    if (current.isValid() && selection->isRowSelected(current.row(), QModelIndex()))
        return current.row() + 1;
    int first = rows.first().row();
    for (const QModelIndex &index : rows)
        first = std::min(first, index.row());
    return first + 1;
}

QList<int> DetailCalcPanel::selectedRows() const
{
    QList<int> rows;
    for (const QModelIndex &index : m_grid->selectionModel()->selectedRows()) {
        if (std::size_t(index.row()) < m_line.segments.size())
            rows << index.row() + 1;
    }
    std::sort(rows.begin(), rows.end());
    return rows;
}

// The row alone, whatever keys are held (Ctrl+U and Ctrl+D select the moved
// row while Ctrl is down, which would add it to the selection).
void DetailCalcPanel::selectRow(int row)
{
    if (row >= 1 && row <= m_model->rowCount()) {
        m_grid->selectionModel()->setCurrentIndex(m_model->index(row - 1, 0),
                                                  QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
}

TFormAddDetailData *DetailCalcPanel::newDialog(SegmentDialogMode mode)
{
    if (m_dialog)
        delete m_dialog;
    QWidget *owner = m_maxWindow ? static_cast<QWidget *>(m_maxWindow) : window();
    m_dialog = new TFormAddDetailData(mode, *m_host.pipes(), [this](SegmentEntry &entry, SegmentDialogMode m) {
        return applyEntry(entry, m);
    }, owner);
    m_dialog->setMaterials(m_host.materials());
    m_dialog->field(QStringLiteral("edt_RepeatYear"))->setToolTip(m_returnPeriodBox->hint());
    m_dialog->setManholeGroundLookup([this](const QString &manhole) {
        // In the line as it will be with the segment the dialog names.
        const int count = int(m_line.segments.size());
        const int selected = selectedRow();
        const bool insert = m_dialog && m_dialog->mode() == SegmentDialogMode::Insert && selected >= 1
            && selected <= count;
        const DetailCalcLine after =
            m_dialog ? lineWithEntry(m_dialog->entry(), insert ? selected : count + 1, false) : m_line;
        const std::optional<KnownGround> known =
            knownManholeGround(manhole, after.segments, after.elevations.ground, after.elevations.manholeGround);
        return known ? decimalText(known->ground_m) : QString();
    });
    connect(m_dialog->field(QStringLiteral("edt_UpstreamNode")), &QLineEdit::textEdited, m_dialog,
            [this] { followDialogManhole(true); });
    connect(m_dialog->field(QStringLiteral("edt_DownstreamNode")), &QLineEdit::textEdited, m_dialog,
            [this] { followDialogManhole(false); });
    return m_dialog;
}

void DetailCalcPanel::AddSegment()
{
    TFormAddDetailData *dialog = newDialog(SegmentDialogMode::Add);
    dialog->selectMaterial(m_host.materialIndex());
    SegmentEntry entry = dialog->entry();
    entry.edt_HengGuanPoDu = m_host.editText(QStringLiteral("EditHengGuanPoDu"));
    entry.edt_RepeatYear = m_host.editText(QStringLiteral("EditRepeatYear"));
    entry.EditGouKuan = m_host.editText(QStringLiteral("EditGouKuan"));
    entry.EditGouCuCaoXiShu = m_host.editText(QStringLiteral("EditGouCuCaoXiShu"));
    entry.edt_ZhuanFlow = QStringLiteral("0");
    fillNewSegmentDefaults(entry, int(m_line.segments.size()) + 1);
    dialog->setEntry(entry);
    showDialogCoordinates(dialog, entry, int(m_line.segments.size()) + 1, false);
    dialog->show();
}

// An open dialog is reused with what was typed in it; a new one opens with
// the dialog's own defaults and shows every row until the material changes.
void DetailCalcPanel::InsertSegment()
{
    TFormAddDetailData *dialog = m_dialog;
    if (dialog) {
        dialog->setMode(SegmentDialogMode::Insert);
    } else {
        dialog = newDialog(SegmentDialogMode::Insert);
        dialog->setCurrentMaterial(m_host.materialIndex());
        dialog->layOutAllRows();
    }
    // The manholes the new segment joins by default, and their ground.
    const int row = selectedRow();
    {
        SegmentEntry entry = dialog->entry();
        const bool before = row >= 1 && std::size_t(row) <= m_line.segments.size();
        const int at = before ? row : int(m_line.segments.size()) + 1;
        fillNewSegmentDefaults(entry, at);
        dialog->setEntry(entry);
        showDialogCoordinates(dialog, entry, at, false);
    }
    // Centred over the main window, its bottom edge at the top of the grid.
    const QRect mainWindow = window()->frameGeometry();
    const QPoint gridTop = m_grid->mapToGlobal(QPoint(0, 0));
    dialog->move(mainWindow.center().x() - dialog->width() / 2, gridTop.y() - dialog->height());
    dialog->show();
    dialog->raise();
    dialog->activateWindow();
    dialog->focusLength();
}

void DetailCalcPanel::ModifySegment()
{
    const int row = selectedRow();
    if (row < 1 || m_line.segments.empty() || std::size_t(row) > m_line.segments.size())
        return;
    TFormAddDetailData *dialog = newDialog(SegmentDialogMode::Modify);
    QStringList materials;
    for (int i = 0; i < dialog->materialBox()->count(); ++i)
        materials << dialog->materialBox()->itemText(i);
    int materialIndex = -1;
    SegmentEntry entry = SegmentEntryFromRow(m_model->rowCells(row), materials, m_host.materialIndex(),
                                             materialIndex);
    showAreaInEnteredUnit(entry, m_line.segments[std::size_t(row - 1)]);
    const SegmentManholes manholes = ResolveSegmentManholes(m_line.segments)[std::size_t(row - 1)];
    entry.edt_UpstreamNode = manholes.upstream;
    entry.edt_DownstreamNode = manholes.downstream;
    // The ground as entered for this segment, not as shared from a neighbour.
    const SegmentGround &ground = m_line.elevations.ground[std::size_t(row - 1)];
    entry.edt_GroundUp = ground.upstream_m ? decimalText(*ground.upstream_m) : QString();
    entry.edt_GroundDown = ground.downstream_m ? decimalText(*ground.downstream_m) : QString();
    entry.runoffMix = m_line.segments[std::size_t(row - 1)].runoffMix;
    dialog->selectMaterial(materialIndex);
    dialog->setEntry(entry);
    // A pipe row never computed shows no diameter: none is selected, and
    // confirming keeps the segment's sizes.
    dialog->selectDiameter(entry.diameterEntry);
    m_modifyShown = dialog->entry();
    showDialogCoordinates(dialog, entry, row, true);
    dialog->show();
}

void DetailCalcPanel::fillNewSegmentDefaults(SegmentEntry &entry, int row) const
{
    const std::size_t at = std::min(std::size_t(std::max(row, 1) - 1), m_line.segments.size());
    const SegmentManholes manholes = defaultManholesAt(m_line.segments, at);
    entry.edt_UpstreamNode = manholes.upstream;
    entry.edt_DownstreamNode = manholes.downstream;
    // The ground of those manholes in the table as it will be: in a line
    // without names the manholes below the new segment are numbered after
    // it, with what is kept by manhole.
    const DetailCalcLine after = lineWithEntry(entry, int(at) + 1, false);
    fillGroundFromNeighbours(entry, after.segments, after.elevations.ground, after.elevations.manholeGround);
}

DetailCalcLine DetailCalcPanel::lineWithEntry(const SegmentEntry &entry, int row, bool modify) const
{
    DetailCalcLine after = m_line;
    if (modify && (row < 1 || std::size_t(row) > m_line.segments.size()))
        return after;
    const std::size_t at = std::min(std::size_t(std::max(row, 1) - 1), after.segments.size() - (modify ? 1 : 0));
    const SegmentGround ground = modify ? m_line.elevations.ground[at] : SegmentGround();
    placeSegmentInLine(after, at, !modify, modify ? m_line.segments[at] : TDetailCalcData(), ground, entry);
    return after;
}

SegmentEntryCheck DetailCalcPanel::applyEntry(SegmentEntry &entry, SegmentDialogMode mode)
{
    const int selected = selectedRow();
    const int count = int(m_line.segments.size());
    const bool modify = mode == SegmentDialogMode::Modify;
    const bool insert = mode == SegmentDialogMode::Insert && selected >= 1 && selected <= count;
    if (modify && (selected < 1 || selected > count))
        return {};
    // The row the segment has or will have.
    const int row = modify || insert ? selected : count + 1;
    TDetailCalcData segment;
    SegmentGround ground;
    if (modify) {
        segment = m_line.segments[std::size_t(row - 1)];
        ground = m_line.elevations.ground[std::size_t(row - 1)];
    } else {
        InitSegment(segment);
    }
    SegmentCoordinates coordinates;
    SegmentEntryCheck check = ApplyManholeEntry(entry);
    if (!check.ok)
        return check;
    // Messages name the segment by the manholes it will join.
    const SegmentManholes continued = modify ? ResolveSegmentManholes(m_line.segments)[std::size_t(row - 1)]
                                             : continuedManholesAt(m_line.segments, std::size_t(row - 1));
    const SegmentManholes named{entry.edt_UpstreamNode.isEmpty() ? continued.upstream : entry.edt_UpstreamNode,
                                entry.edt_DownstreamNode.isEmpty() ? continued.downstream : entry.edt_DownstreamNode};
    check = ApplySegmentEntryWithGround(entry, mode, segment, ground, named.label());
    if (check.ok)
        check = checkDialogCoordinates(coordinates);
    if (!check.ok)
        return check;
    if (modify)
        keepValuesNotEdited(segment, m_line.segments[std::size_t(row - 1)], m_modifyShown, entry);

    // The line as it will be (a line without names renumbers the manholes
    // below an inserted segment, and what it keeps by manhole with them):
    // its network and its manholes' grounds checked there.
    const std::size_t at = std::size_t(row - 1);
    DetailCalcLine after = m_line;
    placeSegmentInLine(after, at, !modify, segment, ground, entry);
    check = checkEntryTopology(m_line.segments, after.segments, at);
    if (!check.ok)
        return check;
    check = checkGroundAgainstNeighbours(after.segments, after.elevations.ground, after.elevations.manholeGround, at);
    if (!check.ok)
        return check;
    // The coordinates entered for its manholes, by their names in the line
    // as it will be.
    if (m_dialog)
        StoreSegmentCoordinates(after.coordinates, NetworkSegmentEnds(after.segments)[at], coordinates,
                                m_dialog->upstreamCoordinatesShown());

    const QString number = ResolveSegmentManholes(after.segments)[at].label();
    if (modify) {
        pushLineStep(QStringLiteral("修改管段") + number, after, LineRows{row, row}, 0);
    } else if (insert) {
        pushLineStep(QStringLiteral("插入管段") + number, after, LineRows{row, int(after.segments.size())}, row);
        // The next insert goes before this segment.
        fillNewSegmentDefaults(entry, row);
    } else {
        pushLineStep(QStringLiteral("添加管段") + number, after, LineRows{row, row}, 0);
        // The next segment starts in the manhole where this one ends.
        fillNewSegmentDefaults(entry, row + 1);
    }
    if (!modify && m_dialog)
        showDialogCoordinates(m_dialog, entry, insert ? row : row + 1, false);
    return check;
}

bool DetailCalcPanel::refuseGroundConflict(const DetailCalcLine &after, const QString &action)
{
    // A line loaded with a conflict already can still be reordered.
    if (findGroundConflict(m_line.segments, m_line.elevations.ground, m_line.elevations.manholeGround))
        return false;
    const std::optional<GroundConflict> conflict =
        findGroundConflict(after.segments, after.elevations.ground, after.elevations.manholeGround);
    if (!conflict)
        return false;
    showMessage(QMessageBox::Warning, QStringLiteral("提示"),
                action + QStringLiteral("后") + groundConflictMessage(*conflict)
                    + QStringLiteral("，一个检查井只有一个地面标高。请先修改管段的地面标高。"));
    return true;
}

bool DetailCalcPanel::refuseTopologyProblem(const DetailCalcLine &after, const QString &action)
{
    // Rows without names are numbered by their position: moving or deleting
    // rows beside named ones can join manholes the network cannot take.
    const QString problem = introducedTopologyProblem(m_line.segments, after.segments);
    if (problem.isEmpty())
        return false;
    showMessage(QMessageBox::Warning, action, QStringLiteral("未") + action + QStringLiteral("：") + problem);
    return true;
}

void DetailCalcPanel::insertRowMenu()
{
    const int row = selectedRow();
    if (row < 1 || m_line.segments.empty())
        AddSegment();
    else
        InsertSegment();
}

// With several rows selected (Ctrl+A, Shift or Ctrl and a click) all of
// them go, in one step.
void DetailCalcPanel::DeleteSegment()
{
    const QList<int> rows = selectedRows();
    if (rows.size() > 1) {
        deleteSegments(rows);
        return;
    }
    const int row = selectedRow();
    if (row < 1 || m_line.segments.empty() || std::size_t(row) > m_line.segments.size())
        return;
    const QString number = m_model->cell(row, ColNumber).trimmed();
    const DetailCalcLine after = lineWithRowsReplaced(m_line, row, 1, {});
    if (refuseTopologyProblem(after, QStringLiteral("删除")) || refuseGroundConflict(after, QStringLiteral("删除")))
        return;
    if (!ask(QMessageBox::Warning, QStringLiteral("删除"), QStringLiteral("确定要删除管段“%1”吗？").arg(number)))
        return;
    pushLineStep(QStringLiteral("删除管段") + number, after, LineRows{row, int(m_line.segments.size())}, 0);
}

void DetailCalcPanel::deleteSegments(const QList<int> &rows)
{
    DetailCalcLine after = m_line;
    for (auto row = rows.crbegin(); row != rows.crend(); ++row)
        after = lineWithRowsReplaced(after, *row, 1, {});
    if (refuseTopologyProblem(after, QStringLiteral("删除")) || refuseGroundConflict(after, QStringLiteral("删除")))
        return;
    if (!ask(QMessageBox::Warning, QStringLiteral("删除"),
             QStringLiteral("确定要删除选中的%1个管段吗？").arg(rows.size()))) {
        return;
    }
    const bool adjoining = rows.last() - rows.first() + 1 == rows.size();
    const QString name = adjoining ? QStringLiteral("删除管段%1至%2").arg(m_model->cell(rows.first(), ColNumber).trimmed(),
                                                                              m_model->cell(rows.last(), ColNumber).trimmed())
                                   : QStringLiteral("删除%1个管段").arg(rows.size());
    pushLineStep(name, after, LineRows{rows.first(), int(m_line.segments.size())}, 0);
}

void DetailCalcPanel::MoveSegmentUp()
{
    const int row = selectedRow();
    if (row < 2 || m_line.segments.empty() || std::size_t(row) > m_line.segments.size())
        return;
    const DetailCalcLine after = lineWithRowsSwapped(m_line, row - 1);
    if (refuseTopologyProblem(after, QStringLiteral("移动")) || refuseGroundConflict(after, QStringLiteral("移动")))
        return;
    pushLineStep(QStringLiteral("向上移动管段") + m_model->cell(row, ColNumber).trimmed(), after, LineRows{row - 1, row}, row - 1);
}

void DetailCalcPanel::MoveSegmentDown()
{
    const int row = selectedRow();
    if (row < 1 || m_line.segments.empty() || std::size_t(row) >= m_line.segments.size())
        return;
    const DetailCalcLine after = lineWithRowsSwapped(m_line, row);
    if (refuseTopologyProblem(after, QStringLiteral("移动")) || refuseGroundConflict(after, QStringLiteral("移动")))
        return;
    pushLineStep(QStringLiteral("向下移动管段") + m_model->cell(row, ColNumber).trimmed(), after, LineRows{row, row + 1}, row + 1);
}

void DetailCalcPanel::ClearAllData()
{
    if (!ask(QMessageBox::Warning, QStringLiteral("确认"), QStringLiteral("确定要清空所有的数据吗？")))
        return;
    // The start and the connection rule stay for the next line.
    DetailCalcLine after = m_line;
    after.segments.clear();
    after.elevations.ground.clear();
    // Grounds and starts given by manhole name the manholes of the table.
    after.elevations.manholeGround.clear();
    after.elevations.headStarts.clear();
    after.computedFrom.reset();
    after.coordinates.clear();
    pushLineStep(QStringLiteral("清空所有数据"), after, LineRows{1, int(m_line.segments.size())}, 0);
}

void DetailCalcPanel::setTotals(const QString &length, const QString &area)
{
    m_totalLength->setText(length);
    m_totalArea->setText(area);
}

void DetailCalcPanel::showLineOptions()
{
    const QSignalBlocker blocker(m_carryFlows);
    m_carryFlows->setChecked(m_line.carryAdditionalFlows);
}

void DetailCalcPanel::resolveTopology()
{
    m_topology = NetworkTopology::of(m_line.segments);
}

void DetailCalcPanel::refreshAll()
{
    showLineOptions();
    m_model->showAllRows(byInner(), m_topology.segmentManholes());
    refreshWarnings();
}

// The elevations follow the segments as they stand (their falls and sizes
// from the last computation), then the design rules judge both, and the
// totals and the state of the results follow the segments.
void DetailCalcPanel::refreshWarnings()
{
    const PipeCatalogue *pipes = m_host.pipes ? m_host.pipes() : nullptr;
    const LineElevationInputs inputs = elevationInputs();
    m_elevations = ComputeLineElevations(m_line.segments, m_topology, ResolveSegmentSections(m_line.segments, pipes), inputs);
    const bool shown = ElevationColumnsShown(inputs);
    for (int c = 0; c < kElevationColumns; ++c)
        m_grid->setColumnHidden(SegmentTableModel::firstElevationColumn() + c, !shown);
    m_model->setElevationRows(ElevationGridRows(m_elevations, inputs, m_line.segments.size()));
    const QString elevationProblem = ElevationProblemNote(inputs, m_elevations);
    m_elevationProblem->setText(elevationProblem);
    m_elevationProblem->setVisible(!elevationProblem.isEmpty());
    const LineResultState state = m_line.resultState(computationInputs(), pipes);
    // The rules judge results: nothing before a computation, and nothing of
    // results that no longer follow from the inputs.
    std::vector<QStringList> warnings(m_line.segments.size());
    if (state == LineResultState::Current) {
        const DesignRuleValues rules = m_host.designRules ? m_host.designRules() : designRuleValues();
        warnings = NetworkDesignWarnings(
            m_line.segments, m_topology,
            [pipes](const QString &material) { return pipes ? pipes->LookUpPipeMaterial(material).PipeType : QString(); },
            &m_elevations, rules);
        AddReturnPeriodFlags(m_line.segments, m_line.design.returnPeriod, warnings);
    }
    // A length against the surveyed manholes is an input's flag: shown with or without results.
    AddLengthDisagreements(m_line.segments, NetworkSegmentEnds(m_topology), m_line.coordinates, warnings);
    m_model->setWarnings(warnings);
    showFlagList(warnings);
    showResultState(state);
    setTotals(totalLengthText(m_line.segments), totalAreaText(m_line.segments));
    const QString outfalls = outfallAreasText(m_line.segments, m_topology);
    m_outfallAreas->setText(outfalls);
    m_outfallAreas->setVisible(!outfalls.isEmpty());
    scheduleDrawingsRefresh();
}

QString DetailCalcPanel::resultStateText(LineResultState state)
{
    switch (state) {
    case LineResultState::OutOfDate:
        return QStringLiteral("计算结果已过期，请复算或初算");
    case LineResultState::NotComputed:
        return QStringLiteral("尚未计算，请初算");
    case LineResultState::Empty:
    case LineResultState::Current:
        break;
    }
    return QString();
}

void DetailCalcPanel::showResultState(LineResultState state)
{
    m_model->setResultsOutOfDate(state == LineResultState::OutOfDate);
    const QString text = resultStateText(state);
    m_stateLabel->setText(text);
    m_stateLabel->setVisible(!text.isEmpty());
}

void DetailCalcPanel::showFlagList(const std::vector<QStringList> &warnings)
{
    m_flagList->clear();
    const std::vector<SegmentManholes> &manholes = m_topology.segmentManholes();
    for (std::size_t i = 0; i < warnings.size() && i < manholes.size(); ++i) {
        for (const QString &flag : warnings[i]) {
            auto *item = new QListWidgetItem(manholes[i].label() + QStringLiteral("：") + flag, m_flagList);
            item->setData(Qt::UserRole, int(i) + 1);
        }
    }
    const bool any = m_flagList->count() > 0;
    m_flagLegend->setVisible(any);
    m_flagList->setVisible(any);
    // As high as its flags, up to a few lines; the grid keeps the rest.
    if (any) {
        const int lines = std::min(m_flagList->count(), kFlagListRows);
        m_flagList->setFixedHeight(m_flagList->sizeHintForRow(0) * lines + 2 * m_flagList->frameWidth() + 2);
    }
}

LineComputationInputs DetailCalcPanel::computationInputs() const
{
    LineComputationInputs inputs = m_host.computationInputs ? m_host.computationInputs() : LineComputationInputs();
    inputs.carryAdditionalFlows = m_line.carryAdditionalFlows;
    return inputs;
}

LineResultState DetailCalcPanel::resultState() const
{
    return m_line.resultState(computationInputs(), m_host.pipes ? m_host.pipes() : nullptr);
}

void DetailCalcPanel::inputsChanged()
{
    refreshWarnings();
    endInputTurnLater();
}

void DetailCalcPanel::inputChanged(LineInput input)
{
    endInputTurnLater();
    const std::optional<LineWindowInputs> now = currentWindowInputs();
    if (!now || m_applyingWindowInputs)
        return;
    const LineWindowInputs before = m_windowInputs.value_or(*now);
    m_windowInputs = now;
    // The history is the line's while the line is shown: what is changed
    // for another calculation type is none of its steps.
    if (!isVisible() || before == *now)
        return;
    m_undoStack->push(new WindowInputCommand([this](const LineWindowInputs &inputs) { showWindowInputs(inputs); },
                                             input, before, *now, m_inputStretch));
}

void DetailCalcPanel::inputTypingEnded()
{
    ++m_inputStretch;
}

void DetailCalcPanel::showWindowInputs(const LineWindowInputs &inputs)
{
    if (m_host.applyWindowInputs) {
        m_applyingWindowInputs = true;
        const auto applied = qScopeGuard([this] { m_applyingWindowInputs = false; });
        m_host.applyWindowInputs(inputs);
    }
    m_windowInputs = currentWindowInputs();
    ++m_inputStretch;
    refreshWarnings();
}

std::optional<LineWindowInputs> DetailCalcPanel::currentWindowInputs() const
{
    if (!m_host.windowInputs)
        return std::nullopt;
    return m_host.windowInputs();
}

void DetailCalcPanel::endInputTurnLater()
{
    if (m_inputTurnEnding)
        return;
    m_inputTurnEnding = true;
    QTimer::singleShot(0, this, [this] {
        m_inputTurnEnding = false;
        if (!m_applyingWindowInputs)
            m_windowInputs = currentWindowInputs();
    });
}

bool DetailCalcPanel::hasUnsavedChanges() const
{
    if (m_line.segments.empty())
        return false;
    return !m_savedContent || *m_savedContent != lineContentKey(m_line);
}

bool DetailCalcPanel::askToSaveBeforeQuit()
{
    if (!hasUnsavedChanges())
        return true;
    const int chosen = choose(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("是否保存室外详算数据？"),
                              {QStringLiteral("保存"), QStringLiteral("不保存"), QStringLiteral("取消")});
    if (chosen == 1)
        return true;
    if (chosen != 0)
        return false;
    return SaveDetailCalcData();
}

void DetailCalcPanel::computeNetwork(bool recalculation)
{
    runComputation(recalculation);
}

// A run is one step of the line's history, also one that stopped: the
// values it wrote and the state of the results go back together.
bool DetailCalcPanel::runComputation(bool recalculation)
{
    const PipeCatalogue *pipes = m_host.pipes ? m_host.pipes() : nullptr;
    const QString name = recalculation ? QStringLiteral("复算") : QStringLiteral("初算");
    DetailCalcLine after = m_line;
    NetworkResult result;
    try {
        result = m_host.compute(after.segments, recalculation);
    } catch (const PluvixError &error) {
        after.markNotComputed();
        pushLineStep(name, after, LineRows(), 0);
        showMessage(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
        return false;
    }
    if (result.stop == NetworkResult::Stop::Empty)
        return false;
    // Read after the run: it may have selected the formula it used.
    if (result.completed())
        after.markComputed(computationInputs(), pipes);
    else
        after.markNotComputed();
    // After a fault the grid keeps what it showed.
    const LineRows rows = result.gridRefreshed ? LineRows{1, int(after.segments.size())} : LineRows();
    pushLineStep(name, after, rows, 0);
    if (!result.completed())
        showMessage(QMessageBox::Critical, QStringLiteral("错误"), result.message);
    return result.completed();
}

bool DetailCalcPanel::offerComputationBefore(const QString &action, bool askWhenNotComputed)
{
    const LineResultState state = resultState();
    if (state == LineResultState::Current || state == LineResultState::Empty)
        return true;
    if (state == LineResultState::NotComputed && !askWhenNotComputed)
        return true;
    const bool recalculation = segmentsHaveSizes(m_line.segments);
    const QString run = recalculation ? QStringLiteral("复算") : QStringLiteral("初算");
    const QString why = state == LineResultState::OutOfDate ? QStringLiteral("计算结果已过期，请复算或初算。")
                                                            : QStringLiteral("管段尚未计算。");
    const int chosen = choose(QMessageBox::Question, QStringLiteral("询问"),
                              why + QStringLiteral("\n%1前先%2吗？").arg(action, run),
                              {run + QStringLiteral("后") + action, QStringLiteral("直接") + action, QStringLiteral("取消")});
    if (chosen == 1)
        return true;
    if (chosen != 0)
        return false;
    return runComputation(recalculation);
}

bool DetailCalcPanel::SaveDetailCalcData()
{
    if (m_line.segments.empty()) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("没有数据可以保存！"));
        return false;
    }
    // A half-typed P, t1 or default slope would be written as it stands and
    // make the file one that no load reads back: refused before any question.
    if (const std::optional<QString> problem = UnreadableHeaderValue(m_host.header())) {
        showMessage(QMessageBox::Warning, QStringLiteral("保存"), QStringLiteral("未保存：") + *problem);
        return false;
    }
    if (!offerComputationBefore(QStringLiteral("保存"), false))
        return false;
    const QString chosen = askSaveFileName(proposedDetailCalcFileName(QDate::currentDate()),
                                           {QStringLiteral("文本文件（*.txt）(*.txt)"), QStringLiteral("文本文件（*.*）(*.*)")});
    if (chosen.trimmed().isEmpty())
        return false;
    const QString fileName = detailCalcFileName(chosen);
    if (!askToReplaceFinalName(chosen, fileName))
        return false;
    return saveTo(fileName);
}

// The save dialog asked about the chosen name; the file written may be
// another one (its extension replaced), which is asked about here.
bool DetailCalcPanel::askToReplaceFinalName(const QString &chosen, const QString &fileName)
{
    // No question means the final name needs no further consent, and ask is then not called.
    const std::optional<QString> question = replaceFinalNameQuestion(chosen, fileName);
    return !question || ask(QMessageBox::Question, QStringLiteral("确认"), *question);
}

bool DetailCalcPanel::saveTo(const QString &fileName)
{
    try {
        DetailCalcHeader header = m_host.header();
        header.elevations = elevationInputs();
        header.coordinates = m_line.coordinates;
        header.design = m_line.design;
        header.carryAdditionalFlows = m_line.carryAdditionalFlows;
        WriteDetailCalcFile(fileName, header, m_line.segments);
    } catch (const PluvixError &error) {
        showMessage(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
        return false;
    }
    m_savedContent = lineContentKey(m_line);
    return true;
}

void DetailCalcPanel::LoadDetailCalcData()
{
    if (!m_line.segments.empty()
        && !ask(QMessageBox::Question, QStringLiteral("询问"), QStringLiteral("载入数据会使现有的数据丢失，继续吗？"))) {
        return;
    }
    const QString chosen = askOpenFileName({QStringLiteral("文本文件（*.txt）(*.txt)"),
                                            QStringLiteral("  所有文件（*.*）(*.*)"),
                                            QStringLiteral("管段表（*.csv *.xlsx）(*.csv *.xlsx)")});
    if (chosen.trimmed().isEmpty() || !QFileInfo::exists(chosen))
        return;
    const QString suffix = QFileInfo(chosen).suffix().toLower();
    if (suffix == u"csv" || suffix == u"xlsx")
        importTable(chosen);
    else
        loadFrom(chosen);
}

bool DetailCalcPanel::importTable(const QString &fileName)
{
    const std::optional<SegmentTable> table = askImportTable(fileName, tableDefaults());
    if (!table)
        return false;
    // A new line from the table, one step of the history (undone as a whole).
    DetailCalcLine after;
    after.design = m_line.design;  // the town and area stay
    try {
        after = lineWithTableRows(after, 1, 0, *table);
    } catch (const PluvixError &error) {
        showMessage(QMessageBox::Warning, QStringLiteral("导入"), QStringLiteral("未导入：") + error.message());
        return false;
    }
    if (const QString problem = introducedTopologyProblem({}, after.segments); !problem.isEmpty()) {
        showMessage(QMessageBox::Warning, QStringLiteral("导入"), QStringLiteral("未导入：") + problem);
        return false;
    }
    changeLine(QStringLiteral("导入管段表"), after, 1);
    runComputation(false);
    return true;
}

// The defaults the segment dialog would take from the main window.
SegmentTableDefaults DetailCalcPanel::tableDefaults() const
{
    SegmentTableDefaults defaults;
    defaults.returnPeriod_y = parseDecimal(m_host.editText(QStringLiteral("EditRepeatYear"))).value_or(defaults.returnPeriod_y);
    defaults.material = m_host.materials().value(m_host.materialIndex());
    defaults.roughness = parseDecimal(m_host.editText(QStringLiteral("EditGouCuCaoXiShu"))).value_or(defaults.roughness);
    defaults.ditchWidth_m = parseDecimal(m_host.editText(QStringLiteral("EditGouKuan"))).value_or(defaults.ditchWidth_m);
    return defaults;
}

bool DetailCalcPanel::loadFrom(const QString &fileName)
{
    DetailCalcFile file;
    try {
        file = ReadDetailCalcFile(fileName);
    } catch (const PluvixError &error) {
        // The network on screen stays as it was.
        const QString text = error.message() == notDetailCalcFileMessage() ? error.message()
                                                                            : QStringLiteral("出错：") + error.message();
        showMessage(QMessageBox::Critical, QStringLiteral("错误"), text);
        return false;
    }
    QString formulaNote;
    if (!file.versionRead.isEmpty() && m_host.applyHeader) {
        m_applyingWindowInputs = true;
        const auto applied = qScopeGuard([this] { m_applyingWindowInputs = false; });
        formulaNote = m_host.applyHeader(file.header);
    }
    m_line = DetailCalcLine();
    m_line.segments = std::move(file.segments);
    resolveTopology();
    m_line.coordinates = std::move(file.header.coordinates);
    m_line.carryAdditionalFlows = file.header.carryAdditionalFlows;
    m_line.design = file.header.design;
    applyElevationInputs(file.header.elevations);
    showReturnPeriodSetting();
    refreshAll();
    QString loaded = QStringLiteral("计算数据载入成功！");
    if (!formulaNote.isEmpty())
        loaded += QStringLiteral("\n") + formulaNote;
    if (const std::optional<GroundConflict> conflict = findGroundConflict(m_line.segments, m_line.elevations.ground, m_line.elevations.manholeGround))
        loaded += QStringLiteral("\n注意：") + groundConflictMessage(*conflict) + QStringLiteral("，请修改。");
    // A recalculation keeps the sizes: a line typed but never computed has
    // none, and is loaded as it was saved, not computed.
    if (!m_line.segments.empty()) {
        if (segmentsHaveSizes(m_line.segments))
            runComputation(true);
        else
            loaded += QStringLiteral("\n有管段尚无管径或沟深，未复算，请初算。");
    }
    // Another line with the window's inputs of its file: the history of
    // the one before does not lead to it.
    m_undoStack->clear();
    m_windowInputs = currentWindowInputs();
    ++m_inputStretch;
    m_savedContent = lineContentKey(m_line);
    showMessage(QMessageBox::Information, QStringLiteral("提示"), loaded);
    return true;
}

void DetailCalcPanel::ExportDetailCalcXlsx()
{
    if (m_model->rowCount() == 1 && m_model->cell(1, ColNumber).trimmed().isEmpty()) {
        showMessage(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("没有计算结果可以输出！"));
        return;
    }
    if (!offerComputationBefore(QStringLiteral("输出"), true))
        return;
    const NetworkSheetHeader header = m_host.sheetHeader();
    const QString chosen = askSaveFileName(CalcBookFileName(header.province, header.city),
                                           {QStringLiteral("EXCEL表格文件（*.xlsx）(*.xlsx)"),
                                            QStringLiteral("所有文件（*.*）(*.*)")});
    if (chosen.trimmed().isEmpty())
        return;
    const QString target = CalcBookTargetPath(chosen);
    if (!askToReplaceFinalName(chosen, target))
        return;
    if (exportTo(target))
        openDocument(target);
}

bool DetailCalcPanel::exportTo(const QString &target)
{
    std::vector<QStringList> rows;
    for (int r = 1; r <= m_model->rowCount(); ++r)
        rows.push_back(m_model->rowCells(r));
    // The notes are the flags the grid shows.
    std::vector<QStringList> warnings;
    for (int r = 1; r <= m_model->rowCount(); ++r)
        warnings.push_back(m_model->warnings(r));
    try {
        NetworkSheetHeader header = m_host.sheetHeader();
        header.totalLength = m_totalLength->text();
        header.totalArea = m_totalArea->text();
        const LineElevationInputs inputs = elevationInputs();
        header.connection = inputs.connection;
        fillLineFacts(header, m_line.segments, m_host.pipes ? m_host.pipes() : nullptr);
        if (ElevationColumnsShown(inputs)) {
            for (int r = 1; r <= m_model->rowCount(); ++r)
                header.elevationRows.push_back(m_model->elevationCells(r));
            header.elevationNote = ElevationSheetNote(inputs, m_elevations);
        }
        if (m_exportDrawings->isChecked())
            header.pictures = WorkbookDrawingPictures(drawingNetwork());
        ExportNetworkSpreadsheet(target, header, rows, warnings);
    } catch (const CalcBookExportError &error) {
        // A file that cannot be replaced says so in its own words; other
        // faults read as errors.
        const bool targetInUse = error.kind() == CalcBookExportError::Kind::TargetInUse;
        showMessage(QMessageBox::Critical, QStringLiteral("错误"),
                    targetInUse ? error.message() : QStringLiteral("出错：") + error.message());
        return false;
    } catch (const PluvixError &error) {
        showMessage(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
        return false;
    }
    return true;
}

void DetailCalcPanel::toggleMaximised(bool checked)
{
    if (!checked) {
        if (m_maxWindow)
            m_maxWindow->accept();
        return;
    }
    if (m_maxWindow)
        return;
    int width = 0;
    for (int c = 0; c < m_model->columnCount(); ++c) {
        if (!m_grid->isColumnHidden(c))
            width += m_grid->columnWidth(c) + 4;
    }
    QWidget *home = parentWidget();
    auto *window = new QDialog(this->window());
    m_maxWindow = window;
    window->setObjectName(QStringLiteral("TFormDetailCalc"));
    window->setWindowTitle(QStringLiteral("室外详算"));
    // A window does not inherit its owner's font: without the program's own
    // the buttons and totals would change to the system's dialog font here
    // (on Windows 8-point MS Shell Dlg).
    window->setFont(uiFont(12));
    window->resize(width + 10, kMaxWindowHeight_px);
    if (const QScreen *screen = this->screen()) {
        // No wider than the screen: the grid scrolls instead.
        const QRect available = screen->availableGeometry();
        window->resize(std::min(window->width(), available.width()), std::min(window->height(), available.height()));
        window->move(available.center() - window->rect().center());
    }
    // The view opens maximised, as its name says; the size above is the one
    // it takes when the user restores it.
    window->setWindowState(window->windowState() | Qt::WindowMaximized);
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    QLayout *homeLayout = home ? home->layout() : nullptr;
    layout->addWidget(this);
    QFont gridFont = uiFont(12);
    gridFont.setPointSize(9);
    m_grid->setFont(gridFont);
    // The actions keep working inside the window: they belong to the panel.
    window->exec();
    // Back home, whatever ended the window.
    setParent(home);
    if (homeLayout)
        homeLayout->addWidget(this);
    show();
    action(QStringLiteral("mni_MaxXiangSuanArea"))->setChecked(false);
    window->deleteLater();
    m_maxWindow = nullptr;
}
