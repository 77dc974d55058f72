#include "update/tformupdate.h"

#include "frame/appfonts.h"
#include "frame/pluvixerror.h"
#include "frame/programversion.h"
#include "frame/userfilefolder.h"
#include "update/updatepaths.h"
#include "update/updatesignature.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

constexpr int dialogWidth_px = 420;
constexpr int dialogHeight_px = 320;
// The progress bar runs to the archive's size plus this much; the install's
// three steps add the rest, so the bar ends full.
constexpr int installSteps = 1000000;
constexpr int unpackedStep = 450000;
constexpr int removedStep = 450000;
constexpr int finishedStep = 100000;
constexpr int endPause_ms = 300;

} // namespace

TFormUpdate::TFormUpdate(QWidget *parent, QString appDir, UpdateDialogHooks hooks)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
    , m_appDir(std::move(appDir))
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FormUpdate"));
    setWindowTitle(QStringLiteral("自动升级"));
    setFont(uiFont(12));
    buildWindow();
    setFixedSize(dialogWidth_px, dialogHeight_px);
    if (m_hooks.limits)
        m_client.setLimits(*m_hooks.limits);

    connect(&m_client, &UpdateClient::checked, this, &TFormUpdate::checked);
    connect(&m_client, &UpdateClient::progress, this, &TFormUpdate::IdHTTP1Work);
    connect(&m_client, &UpdateClient::downloaded, this, &TFormUpdate::downloaded);
}

void TFormUpdate::buildWindow()
{
    auto *group = new QGroupBox(QStringLiteral("更新内容"));
    group->setObjectName(QStringLiteral("GroupBox1"));
    auto *groupLayout = new QVBoxLayout(group);
    Memo_WhatNew = new QPlainTextEdit(QStringLiteral("已经是最新版本"));
    Memo_WhatNew->setObjectName(QStringLiteral("Memo_WhatNew"));
    Memo_WhatNew->setReadOnly(true);
    Memo_WhatNew->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette palette = Memo_WhatNew->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::ToolTipBase));
    palette.setColor(QPalette::Text, palette.color(QPalette::ToolTipText));
    Memo_WhatNew->setPalette(palette);
    groupLayout->addWidget(Memo_WhatNew);

    ProgressBar1 = new QProgressBar;
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);

    Button_OK = new QPushButton(QStringLiteral("升级"));
    Button_OK->setObjectName(QStringLiteral("Button_OK"));
    Button_OK->setDefault(true);
    Button_OK->setEnabled(false);
    connect(Button_OK, &QPushButton::clicked, this, &TFormUpdate::Button_OKClick);
    Button_Cancle = new QPushButton(QStringLiteral("取消"));
    Button_Cancle->setObjectName(QStringLiteral("Button_Cancle"));
    connect(Button_Cancle, &QPushButton::clicked, this, &TFormUpdate::Button_CancleClick);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button_OK);
    buttons->addWidget(Button_Cancle);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(group, 1);
    layout->addWidget(ProgressBar1);
    layout->addLayout(buttons);
}

void TFormUpdate::say(QMessageBox::Icon icon, const QString &caption, const QString &text)
{
    if (m_hooks.message) {
        m_hooks.message(icon, caption, text);
        return;
    }
    QWidget *owner = isVisible() ? this : parentWidget();
    // The texts carry the server's words (a version, a reason phrase): shown
    // as they are, never read as markup.
    if (icon == QMessageBox::Critical) {
        // An error is shown without blocking: the main window's 退出 stays
        // usable, and the dialog says the same in its memo.
        auto *box = new QMessageBox(icon, caption, text, QMessageBox::Ok, owner);
        box->setTextFormat(Qt::PlainText);
        box->setAttribute(Qt::WA_DeleteOnClose);
        box->setWindowModality(Qt::NonModal);
        box->show();
        return;
    }
    QMessageBox box(icon, caption, text, QMessageBox::Ok, owner);
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

void TFormUpdate::showBusy(const QString &text)
{
    Memo_WhatNew->setPlainText(text);
    ProgressBar1->setRange(0, 0);  // a busy bar: no size is known yet
}

void TFormUpdate::showIdle()
{
    ProgressBar1->setRange(0, 1);
    ProgressBar1->setValue(0);
}

void TFormUpdate::FormCreate(const QString &endpoint)
{
    Bool_UserAbort = false;
    connect(&m_client, &UpdateClient::failed, this, &TFormUpdate::checkFailed);
    // The dialog is there while the check runs, so that the user sees it
    // running and can cancel it; it is modeless, so it never keeps the main
    // window from being used or closed.
    showBusy(QStringLiteral("正在检查更新，请稍候…"));
    Button_OK->setEnabled(false);
    show();
    m_client.check(endpoint, QString::fromLatin1(kProgramVersion));
}

void TFormUpdate::checked(const UpdateInfo &info)
{
    disconnect(&m_client, &UpdateClient::failed, this, &TFormUpdate::checkFailed);
    showIdle();
    ini_DownZipURL = info.archiveUrl;
    if (!info.newer) {
        Memo_WhatNew->setPlainText(QStringLiteral("已经是最新版本"));
        hide();
        say(QMessageBox::Information, QStringLiteral("提示"), QStringLiteral("已经是最新版本了"));
        deleteLater();
        return;
    }
    Memo_WhatNew->setPlainText(info.news.join(QLatin1Char('\n')));
    Button_OK->setEnabled(true);
}

void TFormUpdate::checkFailed(const QString &message)
{
    disconnect(&m_client, &UpdateClient::failed, this, &TFormUpdate::checkFailed);
    showIdle();
    Memo_WhatNew->setPlainText(QStringLiteral("检查更新失败：%1\n\n请检查网络连接和设置中的更新地址，或稍后再试。").arg(message));
    Button_OK->setEnabled(false);
    say(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：%1").arg(message));
}

void TFormUpdate::Button_OKClick()
{
    say(QMessageBox::Information, QStringLiteral("提示"),
        QStringLiteral("防护软件可能影响自动升级\r\n如不能正常升级，请关闭防护软件或直接到网站下载"));
    Button_OK->setEnabled(false);
    if (Bool_UserAbort)
        return;
    // Without a trusted key nothing is downloaded.
    try {
        requireTrustedUpdateKeys(readTrustedUpdateKeys(m_appDir));
    } catch (const PluvixError &error) {
        say(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：%1").arg(error.message()));
        return;
    }
    m_transferStarted = false;
    connect(&m_client, &UpdateClient::failed, this, &TFormUpdate::downloadFailed, Qt::UniqueConnection);
    m_client.download(ini_DownZipURL);
}

void TFormUpdate::IdHTTP1Work(qint64 receivedBytes, qint64 totalBytes)
{
    if (!m_transferStarted) {
        m_transferStarted = true;
        const qint64 size = std::clamp<qint64>(totalBytes, 0, std::numeric_limits<int>::max() - installSteps);
        ProgressBar1->setRange(0, static_cast<int>(size) + installSteps);
        ProgressBar1->setValue(0);
    }
    ProgressBar1->setValue(static_cast<int>(std::min<qint64>(receivedBytes, ProgressBar1->maximum() - installSteps)));
}

void TFormUpdate::advanceProgress(int steps)
{
    ProgressBar1->setValue(std::min(ProgressBar1->value() + steps, ProgressBar1->maximum()));
}

void TFormUpdate::downloadFailed(const QString &message)
{
    if (Bool_UserAbort)
        return;
    showIdle();
    Memo_WhatNew->setPlainText(QStringLiteral("升级失败：%1\n\n程序文件没有改变。").arg(message));
    say(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：%1").arg(message));
}

void TFormUpdate::downloaded()
{
    if (Bool_UserAbort)
        return;
    if (!m_transferStarted)
        IdHTTP1Work(0, 0);
    // The bar stands at the end of the download before the install begins.
    ProgressBar1->setValue(ProgressBar1->maximum() - installSteps);
    install();
}

QString TFormUpdate::runningProgram() const
{
    const QFileInfo program(QCoreApplication::applicationFilePath());
    if (QDir(program.absolutePath()) != QDir(m_appDir))
        return {};
    return program.fileName();
}

void TFormUpdate::install()
{
    try {
        UpdateInstaller installer(m_appDir, programFileList(), QString::fromLatin1(kProgramVersion));
        installer.setRunningProgram(runningProgram());
        installer.setStageCallback([this](UpdateStage stage) {
            if (stage == UpdateStage::Unpacked)
                advanceProgress(unpackedStep);
            else if (stage == UpdateStage::OldFilesRemoved)
                advanceProgress(removedStep);
        });
        const UpdateInstallReport report = installer.install(m_client.archiveFileName(), m_client.signatureText(),
                                                             readTrustedUpdateKeys(m_appDir));
        finishUpgrade(report.programToStart);
    } catch (const PluvixError &error) {
        Memo_WhatNew->setPlainText(QStringLiteral("升级失败：%1").arg(error.message()));
        say(QMessageBox::Critical, QStringLiteral("错误"), QStringLiteral("出错：%1").arg(error.message()));
    }
}

void TFormUpdate::finishUpgrade(const QString &programToStart)
{
    if (!programToStart.isEmpty()) {
        const QString program = QDir(m_appDir).filePath(programToStart);
        const bool started = m_hooks.startProgram ? m_hooks.startProgram(program, m_appDir)
                                                  : QProcess::startDetached(program, {}, m_appDir);
        if (!started)
            say(QMessageBox::Critical, QStringLiteral("错误"),
                QStringLiteral("出错：无法启动新程序%1").arg(QDir::toNativeSeparators(program)));
    }
    advanceProgress(finishedStep);
    // A short pause with the full bar on screen, then the program ends.
    QTimer::singleShot(2 * endPause_ms, this, [this] {
        accept();
        if (m_hooks.endProgram)
            m_hooks.endProgram();
        else
            QApplication::closeAllWindows();
    });
}

void TFormUpdate::Button_CancleClick()
{
    reject();
}

void TFormUpdate::reject()
{
    Bool_UserAbort = true;
    m_client.cancel();
    QDialog::reject();
}

TFormUpdate *CheckForUpdate(QWidget *parent, const QString &endpoint, const QString &appDir, UpdateDialogHooks hooks)
{
    // The program's own update replaces files in its folder: only offered
    // where that folder is ours to write; a package is updated by its manager.
    if (!isProgramFolderWritable(appDir)) {
        const QString text = packagedProgramUpdateNote();
        if (hooks.message)
            hooks.message(QMessageBox::Information, QStringLiteral("提示"), text);
        else
            QMessageBox::information(parent, QStringLiteral("提示"), text);
        return nullptr;
    }
    if (endpoint.trimmed().isEmpty()) {
        const QString text = QStringLiteral("没有设置更新地址，无法检查更新。\n请在设置文件options.ini的[OPTIONS]一节中填写“更新地址”。");
        if (hooks.message)
            hooks.message(QMessageBox::Information, QStringLiteral("提示"), text);
        else
            QMessageBox::information(parent, QStringLiteral("提示"), text);
        return nullptr;
    }
    // The dialog is modeless: a second 检查更新 while it is open brings it to
    // the front instead of running a second check, which would show every
    // message twice.
    if (parent) {
        for (TFormUpdate *open : parent->findChildren<TFormUpdate *>(QString(), Qt::FindDirectChildrenOnly)) {
            if (open->isVisible()) {
                open->raise();
                open->activateWindow();
                return open;
            }
        }
    }
    auto *dialog = new TFormUpdate(parent, appDir, std::move(hooks));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->FormCreate(endpoint);
    return dialog;
}
