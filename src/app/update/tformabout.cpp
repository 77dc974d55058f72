#include "update/tformabout.h"

#include "frame/appfonts.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kAboutMargin_px = 8;
constexpr int minimumGroupWidth_px = 240;

QLabel *addLabel(QVBoxLayout *layout, const QString &objectName)
{
    auto *label = new QLabel;
    label->setObjectName(objectName);
    layout->addWidget(label);
    return label;
}

} // namespace

TFormAbout::TFormAbout(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("FormAbout"));
    setWindowTitle(QStringLiteral("关于"));
    setFont(uiFont(12));

    auto *group = new QGroupBox;
    group->setObjectName(QStringLiteral("GroupBox1"));
    group->setMinimumWidth(minimumGroupWidth_px);
    auto *groupLayout = new QVBoxLayout(group);
    groupLayout->setSpacing(6);

    auto *name = new QLabel(QStringLiteral("澜禾雨算"));
    name->setObjectName(QStringLiteral("Label_Name"));
    QFont nameFont = uiFont(16);
    nameFont.setBold(true);
    name->setFont(nameFont);
    groupLayout->addWidget(name);

    m_version = addLabel(groupLayout, QStringLiteral("Label_Version"));
    m_formulaCount = addLabel(groupLayout, QStringLiteral("Label_FormulaNum"));
    m_updateDate = addLabel(groupLayout, QStringLiteral("Label_LastUpdateDate"));
    m_link = addLabel(groupLayout, QStringLiteral("LinkLabel1"));
    m_link->setTextFormat(Qt::RichText);
    m_link->setTextInteractionFlags(Qt::LinksAccessibleByMouse | Qt::LinksAccessibleByKeyboard);
    m_link->setOpenExternalLinks(false);
    connect(m_link, &QLabel::linkActivated, this, &TFormAbout::LinkLabel1LinkClick);

    auto *ok = new QPushButton(QStringLiteral("确定"));
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addStretch();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kAboutMargin_px, kAboutMargin_px, kAboutMargin_px, kAboutMargin_px);
    layout->setSpacing(kAboutMargin_px);
    layout->addWidget(group);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TFormAbout::setTexts(const QString &version, const QString &formulaCount, const QString &updateDate,
                          const QString &homePageUrl)
{
    m_version->setText(QStringLiteral("版本：Ver%1").arg(version));
    m_formulaCount->setText(QStringLiteral("公式总数：%1").arg(formulaCount));
    m_updateDate->setText(QStringLiteral("最后更新：%1").arg(updateDate));
    const QString url = homePageUrl.trimmed();
    if (url.isEmpty()) {
        m_link->setText(QStringLiteral("主页地址未设置"));
        m_link->setTextFormat(Qt::PlainText);
        return;
    }
    m_link->setTextFormat(Qt::RichText);
    m_link->setText(QStringLiteral("<a href=\"%1\">%2</a>").arg(url.toHtmlEscaped(), url.toHtmlEscaped()));
}

void TFormAbout::LinkLabel1LinkClick(const QString &link)
{
    openWith(m_opener, QUrl::fromUserInput(link));
}

void ShowAboutBox(QWidget *parent, const QString &version, const QString &formulaCount, const QString &updateDate,
                  const QString &homePageUrl)
{
    auto *box = parent->findChild<TFormAbout *>(QString(), Qt::FindDirectChildrenOnly);
    if (!box)
        box = new TFormAbout(parent);
    box->setTexts(version, formulaCount, updateDate, homePageUrl);
    box->adjustSize();
    // With its native window made, the platform can tell the frame's size.
    box->winId();
    const QRect parentFrame = parent->frameGeometry();
    const QSize boxFrame = box->frameGeometry().size();
    box->move(parentFrame.x() + (parentFrame.width() - boxFrame.width()) / 2,
              parentFrame.y() + (parentFrame.height() - boxFrame.height()) / 2);
    box->exec();
}
