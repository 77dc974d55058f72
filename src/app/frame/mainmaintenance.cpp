// Formula maintenance and the small tools of the main window: the formula
// dialog (add, modify), deletion, sharing, the pipe parameter editor and the
// two tools of "工具(&T)".
#include "frame/tformstormcalc.h"

#include "calculation/calculationtypepanel.h"
#include "catalogue/formulagroupbox.h"
#include "catalogue/placeselector.h"
#include "calculation/decimaltext.h"
#include "frame/pluvixerror.h"
#include "hydraulics/numberformat.h"
#include "hydraulics/tformpipecalc.h"
#include "hydraulics/tformpipeinfo.h"
#include "hydraulics/tformrectditchcalc.h"
#include "maintenance/formulaupload.h"
#include "maintenance/tformaddmodifyformula.h"

#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>

namespace {

// The main window's material list, ditch kinds included when shown.
QStringList materialItems(const CalculationTypePanel *panel)
{
    const auto *box = panel->findChild<QComboBox *>(QStringLiteral("cbb_Pipe"));
    if (!box)
        return {};
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

} // namespace

const TFormulaObject *TFormStormCalc::currentFormula() const
{
    const int index = m_upper->formulaBox()->currentIndex();
    if (index < 0 || std::size_t(index) >= m_cityFormulas.boxItems.size())
        return nullptr;
    return m_cityFormulas.boxItems[std::size_t(index)].formula;
}

TFormAddModifyFormula *TFormStormCalc::formulaDialog()
{
    const bool uploadSet = uploadEndpoint(m_settings.uploadUrl).has_value();
    if (!m_formulaDialog)
        m_formulaDialog = new TFormAddModifyFormula(uploadSet, this);
    else
        m_formulaDialog->setUploadAddressSet(uploadSet);
    return m_formulaDialog;
}

void TFormStormCalc::buttonAddClick(int tag)
{
    if (!m_session)
        return;
    const TFormulaObject *current = currentFormula();
    if (tag == 2 && !current) {
        QMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请先选择要修改的公式。"));
        return;
    }
    TFormAddModifyFormula *dialog = formulaDialog();
    if (tag == 2)
        dialog->prepareModify(*current, AllData.Province, AllData.City);
    else
        dialog->prepareAdd();
    if (dialog->exec() != QDialog::Accepted)
        return;

    const UserFormulaEntry entry = dialog->entry();
    int id = 0;
    QStringList written;
    try {
        if (tag == 2) {
            id = current->id.trimmed().toInt();
            modifyUserFormulaInFile(UserFormulaFile, id, entry, &written);
        } else {
            id = addUserFormulaToFile(UserFormulaFile, entry, &written);
        }
    } catch (const PluvixError &error) {
        QMessageBox::critical(this, QStringLiteral("错误"), QStringLiteral("出错：") + error.message());
        return;
    }
    if (dialog->shareWanted()) {
        ShareInputs inputs = dialog->shareInputs();
        inputs.userFormulaLines = written;
        shareFormula(inputs);
    }
    guarded([&] { reloadAndSelect(entry.province, entry.city, QString::number(id)); });
}

// Sends the formula without freezing the window: a modal progress dialog
// with "取消" while the upload runs (30 s at most). The formula is saved
// already, whatever happens here.
void TFormStormCalc::shareFormula(const ShareInputs &inputs)
{
    const std::optional<QUrl> endpoint = uploadEndpoint(m_settings.uploadUrl);
    if (!endpoint)
        return;
    QProgressDialog progress(QStringLiteral("正在上传公式…"), QStringLiteral("取消"), 0, 0, this);
    progress.setWindowTitle(QStringLiteral("分享新公式"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(0);

    FormulaShareJob job;
    std::optional<QString> answer;
    std::optional<QString> error;
    QEventLoop loop;
    connect(&job, &FormulaShareJob::finished, &loop, [&](const QString &text) {
        answer = text;
        loop.quit();
    });
    connect(&job, &FormulaShareJob::failed, &loop, [&](const QString &message) {
        error = message;
        loop.quit();
    });
    connect(&progress, &QProgressDialog::canceled, &job, &FormulaShareJob::cancel);
    job.start(inputs, *endpoint);
    if (!answer && !error) {
        progress.show();
        loop.exec();
    }
    progress.reset();
    // The server's answer (and the reason phrase inside an error) is shown
    // as the server sent it, never read as markup.
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                    error ? QStringLiteral("错误") : QStringLiteral("信息"),
                    error ? QStringLiteral("出错：") + *error : *answer, QMessageBox::Ok, this);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

// After a save or a deletion: the user formula lines are read again, the
// province list is rebuilt, and the province, the city and the formula of
// that id (none for an empty id) are selected when they are listed.
void TFormStormCalc::reloadAndSelect(const QString &province, const QString &city, const QString &id)
{
    m_session->reloadUserFormulaLines();
    OpenFormulaDatabase();
    if (!m_upper->provinceBox()->selectName(province))
        return;
    provinceChosen();
    if (!m_upper->cityBox()->selectName(city))
        return;
    cbb_CityChange();
    QComboBox *formulas = m_upper->formulaBox();
    for (std::size_t i = 0; i < m_cityFormulas.boxItems.size() && int(i) < formulas->count(); ++i) {
        const TFormulaObject *formula = m_cityFormulas.boxItems[i].formula;
        if (formula && formula->id.trimmed() == id) {
            if (formulas->currentIndex() != int(i)) {
                const QSignalBlocker blocker(formulas);
                formulas->setCurrentIndex(int(i));
            }
            ComboBoxFormulaInCityChange();
            return;
        }
    }
}

void TFormStormCalc::Menu_DelCurrentFormulaClick()
{
    const TFormulaObject *current = currentFormula();
    if (!m_session || !current)
        return;
    const QString question = QStringLiteral("即将删除\"%1-%2 %3\"\r\n%4\r\n是否确定？")
                                 .arg(CurProvince, CurCity,
                                      m_upper->formulaBox()->currentText(), current->A_显示公式);
    if (QMessageBox::question(this, QStringLiteral("确认"), question, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    const QString id = current->id;
    const QString province = CurProvince;
    const QString city = CurCity;
    // The lists are rebuilt as after a save, so a place left without
    // formulas disappears; the place stays selected while it is listed.
    guarded([&] {
        deleteUserFormulaFromFile(UserFormulaFile, id);
        reloadAndSelect(province, city, QString());
    });
}

void TFormStormCalc::menu_PipeInfoClick()
{
    if (!m_session)
        return;
    if (!m_pipeInfo) {
        m_pipeInfo = new TFormPipeInfo(m_session->pipes(), this);
        m_pipeInfo->start(materialItems(m_lower), m_lower->materialIndex());
    }
    m_pipeInfo->exec();
}

void TFormStormCalc::SmallToolClick(int tag)
{
    if (!m_session)
        return;
    if (tag == 1) {
        TFormPipeCalc tool(m_session->pipes(), this);
        tool.start(materialItems(m_lower), m_lower->materialIndex(), m_lower->editText(QStringLiteral("EditHengGuanPoDu")),
                   formatG(RoundToDecimals(AllData.A_雨水流量_ls, 2)));
        tool.exec();
    } else if (tag == 2) {
        TFormRectDitchCalc tool(this);
        tool.useDitchKinds();
        tool.exec();
    }
}
