#pragma once

#include "network/detailcalchost.h"
#include "network/lineelevations.h"
#include "network/networktopology.h"
#include "network/segmententry.h"
#include "network/tformadddetaildata.h"
#include "network/tdetailcalcdata.h"
#include "report/calcreport.h"
#include "table/segmenttable.h"

#include <QMessageBox>
#include <QPointer>
#include <QWidget>
#include <functional>

class QAction;
class QCheckBox;
class ReturnPeriodSettingBox;
class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QListWidget;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class QUndoGroup;
class QUndoStack;
class SegmentTableModel;

// Panel_CalcDetail: the six buttons, the segment grid SG_DetailCalc and the
// two totals of the outdoor detailed calculation, with the grid's pop-up menu
// and the maximised view. It owns the segment list; every rule comes from the
// core (network/), the window only maps controls onto it.
class DetailCalcPanel final : public QWidget
{
    Q_OBJECT

public:
    explicit DetailCalcPanel(DetailCalcHost host, QWidget *parent = nullptr);
    ~DetailCalcPanel() override;

    const SegmentList &segments() const { return m_line.segments; }
    // The topology of the segments, as resolved for the last refresh.
    const NetworkTopology &topology() const { return m_topology; }
    const DetailCalcLine &line() const { return m_line; }
    // A change of the line as one step of its history: the line becomes
    // `after`, the rows that differ are shown again and `selectAfter`
    // (1-based, 0: the selection stays) is selected. `name` names the step
    // in 撤销/重做 ("粘贴管段2-3至4-5"). Nothing is recorded when `after`
    // holds what the line holds.
    void changeLine(const QString &name, const DetailCalcLine &after, int selectAfter = 0);
    // The line's history, and its 撤销/重做 actions: named by the step they
    // undo or redo ("撤销 删除管段4-5"), Ctrl+Z and Ctrl+Y / Ctrl+Shift+Z
    // wherever the panel is shown (the main window or the maximised view),
    // disabled while it is hidden (another calculation type).
    QUndoStack *undoStack() const { return m_undoStack; }
    QAction *undoAction() const { return m_undoAction; }
    QAction *redoAction() const { return m_redoAction; }
    // Whether the computed values are the results of the inputs now.
    LineResultState resultState() const;
    // The segments or elevation inputs differ from what was last saved or loaded.
    bool hasUnsavedChanges() const;
    // Before the program ends: with unsaved changes asks "是否保存室外详算数据？"
    // (保存 / 不保存 / 取消) and saves when asked to. False: stay (cancelled,
    // or the save did not happen).
    bool askToSaveBeforeQuit();
    // An input of the window that reaches the computation has changed: the
    // state of the results is shown again.
    void inputsChanged();
    // The user changed one of the window's inputs of the line (the window
    // calls it once its own handling of the change is done): while the line
    // is shown, a step of its history from the inputs as they were to those
    // now, named after `input`. Keys typed into one field join into one step
    // until inputTypingEnded.
    void inputChanged(LineInput input);
    // A field of the window's inputs was left (or a choice ends its typing).
    void inputTypingEnded();
    QLabel *resultStateLabel() const { return m_stateLabel; }
    QLabel *flagLegend() const { return m_flagLegend; }
    // Under the start field: why a start entered gave no elevations.
    QLabel *elevationProblemLabel() const { return m_elevationProblem; }
    QListWidget *flagList() const { return m_flagList; }
    SegmentTableModel *model() const { return m_model; }
    QTableView *grid() const { return m_grid; }
    QPushButton *button(int tag) const;
    QAction *action(const QString &name) const;
    QMenu *popupMenu() const { return m_menu; }
    QLineEdit *totalLengthEdit() const { return m_totalLength; }
    QLineEdit *totalAreaEdit() const { return m_totalArea; }
    QCheckBox *exportDrawingsCheck() const { return m_exportDrawings; }
    // The start of the elevations: 起点管内底标高 or 起点埋深 (cbb_StartLevel
    // chooses which edt_StartLevel holds) and the connection rule.
    QComboBox *startLevelKindBox() const { return m_startKind; }
    QLineEdit *startLevelEdit() const { return m_startLevel; }
    QComboBox *connectionBox() const { return m_connection; }
    QLineEdit *outletLevelEdit() const { return m_outletLevel; }  // 出口水位, m
    // "附加流量计入下游管段": the line's option, kept in its data file.
    QCheckBox *carryAdditionalFlowsBox() const { return m_carryFlows; }
    // Beside the totals of a forest: each outfall's area.
    QLabel *outfallAreasLabel() const { return m_outfallAreas; }
    ReturnPeriodSettingBox *returnPeriodBox() const { return m_returnPeriodBox; }
    // The recommended return period of the line's town and area, for where
    // P is entered (returnPeriodHint).
    QString repeatYearHint() const;
    // What is entered of the elevations: the ground of every segment (moving
    // with its segment), the start and the connection rule.
    LineElevationInputs elevationInputs() const;
    const LineElevations &elevations() const { return m_elevations; }
    TFormAddDetailData *segmentDialog() const { return m_dialog; }
    QDialog *maximisedWindow() const { return m_maxWindow; }

    // Message boxes and questions go through these, so that tests can answer.
    std::function<void(QMessageBox::Icon icon, const QString &caption, const QString &text)> showMessage;
    std::function<bool(QMessageBox::Icon icon, const QString &caption, const QString &text)> ask;
    // A question with its own buttons: returns the index of the one chosen;
    // the last button is the one that cancels (also Esc and closing the box).
    std::function<int(QMessageBox::Icon icon, const QString &caption, const QString &text, const QStringList &buttons)>
        choose;
    std::function<QString(const QString &proposed, const QStringList &filters)> askSaveFileName;
    std::function<QString(const QStringList &filters)> askOpenFileName;
    std::function<void(const QString &fileName)> openDocument;  // the shell's default program
    // The import dialog (TFormImportTable) on a segment table; nothing when cancelled.
    std::function<std::optional<SegmentTable>(const QString &fileName, const SegmentTableDefaults &defaults)>
        askImportTable;

    // The actions (button tags 1 … 6 and the menu items).
    void AddSegment();
    void InsertSegment();
    void ModifySegment();
    void DeleteSegment();
    void MoveSegmentUp();
    void MoveSegmentDown();
    void ClearAllData();
    void computeNetwork(bool recalculation);
    bool SaveDetailCalcData();  // true: saved
    void LoadDetailCalcData();
    void ExportDetailCalcXlsx();
    // The plan and the profile of the line in their own window. While it is
    // open it follows the line: every change, undo, redo and computation
    // draws it again, with the water levels of the SWMM check that applies,
    // or with the state of the results written on it when they no longer
    // follow from the inputs (and then without water levels).
    void openDrawings();
    // The last SWMM check changed (finished or failed): an open drawings
    // window shows its water levels.
    void waterLevelsChanged();
    // The calculation report (计算书) in a print preview, printed or saved as a PDF.
    void openCalcReport();
    // What the report of the line as it stands holds; PluvixError when it cannot be made.
    CalcReport calcReport() const;
    // Every segment whose two manholes have coordinates gets their distance
    // as its length.
    void fillLengthsFromCoordinates();

    // The file parts of saving, loading and exporting, after the dialogs.
    bool saveTo(const QString &fileName);
    bool loadFrom(const QString &fileName);
    // 载入 of a segment table (.csv, .xlsx): the import dialog, then the
    // network replaced by the table's segments and computed (初算).
    bool importTable(const QString &fileName);
    bool exportTo(const QString &target);

    // The selected data row (1-based), 0 for none; of several the current one.
    int selectedRow() const;
    // Every selected row that holds a segment, in order (1-based).
    QList<int> selectedRows() const;
    void selectRow(int row);

    // Ctrl+C, 复制: the selected rows (every row when none is selected) on
    // the clipboard as tab-separated text with the grid's titles, and as an
    // HTML table.
    void copySegments();
    // Ctrl+V, 粘贴: the block on the clipboard read as a segment table and
    // put in place of the selected rows (they must adjoin), or after the
    // last row when no segment is selected; one step of the history. A cell
    // no segment can hold refuses the whole block with a message naming it.
    void pasteSegments();

signals:
    // The hint changed with the town size or area type; an empty text while
    // the panel is hidden (the hint is the line's).
    void repeatYearHintChanged(const QString &hint);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    // Records a change as a step and shows it: `rows` are the grid rows
    // written again (those the change touches; the grid keeps the others as
    // they were shown). Steps of one `mergeId` and `session` join.
    void pushLineStep(const QString &name, const DetailCalcLine &after, LineRows rows, int selectAfter,
                      int mergeId = -1, int session = 0);
    // The line of a step (or after a change that is no step) in the window.
    void showLine(const DetailCalcLine &line, LineRows rows, int selectRow);
    // The window's inputs of a step (undo, redo) in the controls.
    void showWindowInputs(const LineWindowInputs &inputs);
    std::optional<LineWindowInputs> currentWindowInputs() const;
    // The inputs as the window holds them become the start of the next
    // step once the action now handled is done (programmatic changes, such
    // as a formula the calculation selected, are no steps of their own).
    void endInputTurnLater();
    void createUndoActions();
    void showReturnPeriodSetting();
    // 复制 and 粘贴 are the grid's while the panel is shown (also in 编辑).
    void setClipboardActionsEnabled(bool enabled);
    SegmentTableDefaults tableDefaults() const;
    // The start the level field and its kind stand for, as startLevelEdited reads them.
    std::optional<double> startLevelValue(QString *reason = nullptr) const;
    std::optional<double> outletLevelValue(QString *reason = nullptr) const;
    void showOutletLevel();
    void deleteSegments(const QList<int> &rows);
    bool askToReplaceFinalName(const QString &chosen, const QString &fileName);
    void createButtons();
    void createGrid();
    void createTotals();
    void createElevationInputs(QHBoxLayout *row);
    void startLevelEdited();
    void showStartInputs();
    void applyElevationInputs(const LineElevationInputs &inputs);
    void createMenu();
    void btn_XiangSuan1Click(int tag);
    void insertRowMenu();
    void toggleMaximised(bool checked);
    // The topology of the segments as they now stand, resolved once where
    // the segments change (showLine, loadFrom) for the refresh that follows
    // and for the drawings.
    void resolveTopology();
    void refreshAll();
    void refreshWarnings();
    void showResultState(LineResultState state);
    void showFlagList(const std::vector<QStringList> &warnings);
    LineComputationInputs computationInputs() const;
    // Before saving or exporting a line whose results are not current: asks
    // whether to compute first (复算 where every segment has its size, else
    // 初算) and does. False: stop (cancelled, or the computation stopped).
    bool offerComputationBefore(const QString &action, bool askWhenNotComputed);
    bool runComputation(bool recalculation);
    // An edit (a move, a delete) after which the rows form no network the
    // computation takes, where they did before: refuses it with the
    // computation's message ("未移动：…", "未删除：…").
    bool refuseTopologyProblem(const DetailCalcLine &after, const QString &action);
    // A manhole that an edit would give two ground elevations: refuses it with a message.
    bool refuseGroundConflict(const DetailCalcLine &after, const QString &action);
    // The manhole names an added or inserted segment at row `row` (1 for the
    // first) opens with, and the ground their manholes have.
    void fillNewSegmentDefaults(SegmentEntry &entry, int row) const;
    // The line with the segment of the dialog's manholes at `row` (1 for the
    // first; for add and insert the row it will have), nothing else of it
    // entered yet: where its manholes' coordinates and ground are looked up.
    DetailCalcLine lineWithEntry(const SegmentEntry &entry, int row, bool modify) const;
    // The option box as the line holds it.
    void showLineOptions();
    void setTotals(const QString &length, const QString &area);
    TFormAddDetailData *newDialog(SegmentDialogMode mode);
    SegmentEntryCheck applyEntry(SegmentEntry &entry, SegmentDialogMode mode);
    // The dialog's manhole coordinates of the segment at `row` (1 for the
    // first; for add and insert the row it will have): shown from those held,
    // checked, and stored once the segment is in the line.
    void showDialogCoordinates(TFormAddDetailData *dialog, const SegmentEntry &entry, int row, bool modify);
    SegmentEntryCheck checkDialogCoordinates(SegmentCoordinates &entered);
    void followDialogManhole(bool upstream);
    // The line as the drawings show it, with the last check's water levels.
    DrawingNetwork drawingNetwork() const;
    // The same for the drawings window: the water levels only while the
    // results are current, else the state of the results as its notice.
    DrawingNetwork windowDrawingNetwork() const;
    // Draws the open drawings window again, once the events of the change
    // are through (a load changes the line and then the window's inputs).
    void scheduleDrawingsRefresh();
    void refreshDrawings();
    // "计算结果已过期，请复算或初算", "尚未计算，请初算"; empty for the others.
    static QString resultStateText(LineResultState state);
    QCheckBox *createExportDrawingsCheck();
    bool byInner() const;

    DetailCalcHost m_host;
    DetailCalcLine m_line;  // SegmentList, with its elevation inputs and the state of its results
    std::optional<QByteArray> m_savedContent;  // lineContentKey as last saved or loaded
    SegmentEntry m_modifyShown;  // what the modify dialog opened with
    ReturnPeriodSettingBox *m_returnPeriodBox = nullptr;  // 城镇类型, 城区类型
    QUndoStack *m_undoStack = nullptr;
    QUndoGroup *m_undoGroup = nullptr;  // its stack is active while the panel is shown
    QAction *m_undoAction = nullptr;
    QAction *m_redoAction = nullptr;
    int m_startEditSession = 0;  // the keys typed into the start field until it is left make one step
    int m_outletEditSession = 0;  // and into the outlet level
    // The window's inputs as they stood after the last step or the last
    // action handled: where the next change of one starts from.
    std::optional<LineWindowInputs> m_windowInputs;
    int m_inputStretch = 0;  // the fields of the window's inputs left so far
    bool m_inputTurnEnding = false;
    bool m_applyingWindowInputs = false;  // a step or a loaded file sets them: no step of its own
    LineElevations m_elevations;  // of the segments as they stand
    // Of m_line.segments as the last showLine or load left them: every
    // change of the segments goes through one of the two.
    NetworkTopology m_topology;
    QPointer<QWidget> m_drawings;      // the window of the plan and the profile
    QTimer *m_drawingsRefresh = nullptr;  // single shot: draws the open window again
    QCheckBox *m_exportDrawings = nullptr;  // 输出结果 adds the plan and the profile as pictures
    SegmentTableModel *m_model = nullptr;
    QTableView *m_grid = nullptr;
    QList<QPushButton *> m_buttons;
    QLineEdit *m_totalLength = nullptr;
    QLineEdit *m_totalArea = nullptr;
    QComboBox *m_startKind = nullptr;
    QLineEdit *m_startLevel = nullptr;
    QComboBox *m_connection = nullptr;
    QLineEdit *m_outletLevel = nullptr;
    QCheckBox *m_carryFlows = nullptr;
    QLabel *m_outfallAreas = nullptr;
    QMenu *m_menu = nullptr;
    QLabel *m_stateLabel = nullptr;   // "计算结果已过期，请复算或初算" above the grid
    QLabel *m_flagLegend = nullptr;   // under the grid, while a segment is flagged
    QLabel *m_elevationProblem = nullptr;  // under the start field, while a start gives no elevations
    QListWidget *m_flagList = nullptr;  // the line's flags, one per line
    QPointer<TFormAddDetailData> m_dialog;
    QPointer<QDialog> m_maxWindow;
};
