#pragma once

#include "calculation/calculationinputs.h"
#include "calculation/stormcalculation.h"
#include "calculation/talldata.h"
#include "catalogue/cityformulalist.h"
#include "catalogue/formulatext.h"
#include "catalogue/initialsnamelist.h"
#include "frame/appsettings.h"
#include "frame/formulasession.h"
#include "network/detailcalcfile.h"
#include "network/detailcalcline.h"
#include "network/linewindowinputs.h"
#include "network/networkcomputation.h"
#include "rainfall/intensitysource.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AreaPictureController;
class BalloonHint;
class CalculationTypePanel;
class DetailCalcPanel;
class FormulaGroupBox;
class TFormAddModifyFormula;
class TFormPipeInfo;
class TFormSwmmCheck;
struct SwmmCheckRun;
struct SwmmCheckSheet;
struct DrawingWaterLevels;
struct SwmmModel;
struct SwmmStormParameters;
struct ShareInputs;
class QAction;
class QMenu;

// The main window: the province, city and formula selection above, the
// calculation type panel and the report below, the menus, and the program's
// start-up and end. Every rule it applies comes from the core; the window
// maps its controls onto the core's inputs and shows the results.
class TFormStormCalc final : public QMainWindow
{
    Q_OBJECT

public:
    // appDir: the program folder (AppPath); empty for the executable's folder.
    explicit TFormStormCalc(const QString &appDir = QString(), QWidget *parent = nullptr);
    ~TFormStormCalc() override;

    // The report shown in Memo_Result, lines ended by CR LF.
    QString memoText() const;
    // True once the one-time start-up has run (database opened, settings restored).
    bool isStarted() const { return m_started; }
    // The outdoor detailed calculation's panel (Panel_CalcDetail).
    DetailCalcPanel *detailCalcPanel() const { return m_detailCalc; }

signals:
    // The start-up has finished and the first result is shown.
    void started();
    // Another province, city or formula is current (the rainfall windows follow it).
    void formulaChoiceChanged();

protected:
    void closeEvent(QCloseEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The program's version text, "2.24" (the database must carry the same).
    static QString programVersion();

    // Start and end (tformstormcalc.cpp).
    void FormCreate(const QString &appDir);
    void buildWindow();
    void placeWindow();
    void AppStartup();
    bool openSession();
    void OpenFormulaDatabase();
    void endProgram();
    // Runs a handler; a PluvixError it raises is shown as "出错：" + message.
    void guarded(const std::function<void()> &handler);

    // Settings (mainsettings.cpp).
    void SettingsLoad();
    void SettingsSave();

    // Province, city and formula selection (mainselection.cpp).
    void connectSelection();
    void cbb_ProvinceChange();
    void provinceChosen();
    void LoadCityList(const QString &province);
    void cbb_CityChange();
    void citySearch();
    void cityChosen();
    void rebuildCityFormulaList();
    void fillFormulaBox();
    void ComboBoxFormulaInCityChange();
    void chk_ShowMainFOnlyClick();

    // Calculation (maincalculation.cpp).
    void connectCalculation();
    void MyCalcFuncMain();
    CalculationInputs collectInputs() const;
    void showResult(const CalculationResult &result, bool showErrorBox);
    void syncFormulaBoxAfterCalculation();
    void RadioButton1Click(int calcType);
    void cbb_PipeChange();
    void ComboBoxRepeatYearChange();

    // The outdoor detailed calculation (maindetailcalc.cpp).
    void connectDetailCalc();
    NetworkResult computeNetwork(SegmentList &segments, bool recalculation);
    QString applyDetailCalcHeader(const DetailCalcHeader &header);
    // The province and city of a file or a step, as far as the database has them.
    void selectLinePlace(const QString &province, const QString &city);
    LineComputationInputs lineComputationInputs() const;
    // The window's inputs of the line as the controls hold them, and the
    // controls set to such inputs (undo and redo of a change of one), each
    // as the user's change of it would be handled.
    LineWindowInputs lineWindowInputs() const;
    void applyLineWindowInputs(const LineWindowInputs &inputs);
    void connectLineInputs();

    // The line as a SWMM model and its check (mainswmm.cpp).
    void createSwmmActions(QMenu *file);
    void updateSwmmActions();
    SwmmModel lineSwmmModel(const SwmmStormParameters &storm);
    TFormSwmmCheck *swmmCheckWindow();
    const SwmmCheckRun *currentLineSwmmCheck();
    std::optional<SwmmCheckSheet> lineSwmmCheckSheet();
    std::vector<DrawingWaterLevels> lineSwmmWaterLevels();
    void mni_ExportSwmmClick();
    void mni_SwmmCheckClick();
    void mni_SwmmEngineClick();

    // Menus and the commands of other windows (mainmenus.cpp).
    void createMenus();
    QAction *addMenuAction(QMenu *menu, const QString &name, const QString &text, int tag = 0);
    void BMP1Click(int tag);
    void showFormulaContextMenu(const QPoint &globalPos);
    void menu_ShowAreaDefineClick();
    void showAreaPicture();
    void btn_RepeatYearClick(int tag, const QString &caption);
    void Menu_help1Click();
    void menuVisitCityClick();
    void Menu_AddQQClick();
    void Menu_AboutClick();
    void Menu_UpdateClick();
    void showLaterVersionNotice();
    void mni_CalcSheetInfoClick();

    // Formula maintenance and the tools (mainmaintenance.cpp).
    const TFormulaObject *currentFormula() const;
    TFormAddModifyFormula *formulaDialog();
    void buttonAddClick(int tag);
    void shareFormula(const ShareInputs &inputs);
    void reloadAndSelect(const QString &province, const QString &city, const QString &id);
    void Menu_DelCurrentFormulaClick();
    void menu_PipeInfoClick();
    void SmallToolClick(int tag);
    void setModifyEnabled(bool enabled);

    // The intensity curves and the design storm (mainrainfall.cpp).
    void showIntensityCurves();
    void showDesignStorm();
    // The place and formula the rainfall windows show: the city's automatic
    // choice unless the main formula option is set, else the selected formula.
    IntensityChoice rainfallChoice() const;

    // Folders and files (Part of the start-up).
    QString AppPath;          // program folder, with a trailing "/"
    QString OptionsIniFile;   // options.ini in the user's configuration folder
    QString UserFormulaFile;  // 自定义暴雨强度公式.txt in the program folder

    bool IsLoading = true;    // while building and restoring: nothing is calculated
    bool m_started = false;

    std::unique_ptr<FormulaSession> m_session;  // database, user formulas, pipe catalogue
    std::unique_ptr<StormCalculation> m_calculation;
    InitialsNameList ProvinceList;
    InitialsNameList CityList;
    QString CurProvince;
    QString CurCity;
    CityFormulaList m_cityFormulas;  // CityFormulaList
    TAllData AllData;
    FormulaLabels m_formulaLabels;   // the typeset formula last shown
    AppSettings m_settings;          // as read at start; addresses are kept on saving
    AppSettings m_settingsAtStart;   // as read at start, unchanged: a save writes what differs
    struct ShownErrorBox
    {
        CalculationInputs inputs;
        QString message;
    };
    std::optional<ShownErrorBox> m_lastErrorBox;  // the error box of the last calculation, if it ended in one

    FormulaGroupBox *m_upper = nullptr;
    CalculationTypePanel *m_lower = nullptr;
    DetailCalcPanel *m_detailCalc = nullptr;
    BalloonHint *m_balloon = nullptr;
    std::unique_ptr<AreaPictureController> m_areaPicture;
    QAction *m_showAreaAction = nullptr;
    QAction *m_modifyFormulaAction = nullptr;
    QAction *m_deleteFormulaAction = nullptr;
    QList<QAction *> m_pictureActions;
    QMenu *m_formulaMenu = nullptr;
    QMenu *m_editMenu = nullptr;  // 编辑: the line's 撤销 and 重做 head it
    TFormAddModifyFormula *m_formulaDialog = nullptr;  // created at first use, kept
    TFormPipeInfo *m_pipeInfo = nullptr;               // created at first opening, kept
    QAction *m_swmmCheckAction = nullptr;              // shown only with an engine set
    QPointer<TFormSwmmCheck> m_swmmCheck;              // open while shown
    std::shared_ptr<const SwmmCheckRun> m_lineSwmmCheck;  // the last check shown, for the spreadsheet
};
