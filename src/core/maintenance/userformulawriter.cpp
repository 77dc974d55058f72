#include "maintenance/userformulawriter.h"

#include "catalogue/tformulaobject.h"
#include "catalogue/userformulafile.h"
#include "frame/pluvixerror.h"
#include "frame/userfilelock.h"

#include <QSet>

#include <utility>

namespace {

// The first field of a line that is neither a comment nor blank, as an
// integer; throws the conversion's message when it is none.
int lineId(const QString &line)
{
    const QString field = userFormulaFields(line).first().trimmed();
    bool isInteger = false;
    const int id = field.toInt(&isInteger);
    if (!isInteger)
        throw PluvixError(QStringLiteral("'%1' 不是有效的整数").arg(field));
    return id;
}

QSet<int> usedIds(const QStringList &lines)
{
    QSet<int> ids;
    for (const QString &line : lines) {
        if (!isSkippedUserFormulaLine(line))
            ids.insert(lineId(line));
    }
    return ids;
}

TextFileLines readOrEmpty(const QString &fileName)
{
    if (std::optional<TextFileLines> file = readTextFileLines(fileName))
        return std::move(*file);
    return TextFileLines{};
}

bool hasForbiddenCharacter(const QString &text)
{
    return text.contains(QLatin1Char('|')) || text.contains(QLatin1Char('\r')) || text.contains(QLatin1Char('\n'));
}

// The field's name in the messages of the core.
QString fieldName(UserFormulaField field, qint32 type)
{
    switch (field) {
    case UserFormulaField::Province:
        return QStringLiteral("省/直辖市");
    case UserFormulaField::City:
        return QStringLiteral("市/地");
    case UserFormulaField::A1:
        return QStringLiteral("a1");
    case UserFormulaField::SecondCoefficient:
        return isStyleTwo(type) ? QStringLiteral("a1c") : QStringLiteral("c");
    case UserFormulaField::B:
        return QStringLiteral("b");
    case UserFormulaField::N:
        return QStringLiteral("n");
    }
    return QString();
}

void requireWritable(const UserFormulaEntry &entry)
{
    if (const std::optional<UserFormulaField> field = forbiddenUserFormulaField(entry))
        throw PluvixError(forbiddenUserFormulaTextMessage(fieldName(*field, entry.type)));
}

template<typename Change>
void changeFile(const QString &fileName, QStringList *written, Change change)
{
    const UserFileLock lock(fileName);
    TextFileLines file = readOrEmpty(fileName);
    change(file.lines);
    writeTextFileLines(fileName, file);
    if (written)
        *written = file.lines;
}

} // namespace

std::optional<UserFormulaField> forbiddenUserFormulaField(const UserFormulaEntry &entry)
{
    const std::pair<UserFormulaField, const QString *> fields[] = {
        {UserFormulaField::Province, &entry.province},
        {UserFormulaField::City, &entry.city},
        {UserFormulaField::A1, &entry.a1},
        {UserFormulaField::SecondCoefficient, &entry.secondCoefficient},
        {UserFormulaField::B, &entry.b},
        {UserFormulaField::N, &entry.n},
    };
    for (const auto &[field, text] : fields) {
        if (hasForbiddenCharacter(*text))
            return field;
    }
    return std::nullopt;
}

QString forbiddenUserFormulaTextMessage(const QString &fieldName)
{
    return QStringLiteral("[%1]不能含有“|”或换行符").arg(fieldName);
}

QString userFormulaLine(int id, const UserFormulaEntry &entry)
{
    const bool styleTwo = isStyleTwo(entry.type);
    const QString second = entry.secondCoefficient.trimmed();
    const QStringList fields{
        QString::number(id),
        entry.province.trimmed(),
        entry.city.trimmed(),
        QString::number(entry.type),
        entry.a1.trimmed(),
        styleTwo ? QString() : second,
        styleTwo ? second : QString(),
        entry.b.trimmed(),
        entry.n.trimmed(),
    };
    return fields.join(QLatin1Char('|'));
}

int newUserFormulaId(const QStringList &lines)
{
    const QSet<int> ids = usedIds(lines);
    int id = firstUserFormulaId;
    while (ids.contains(id))
        ++id;
    return id;
}

int addUserFormula(QStringList &lines, const UserFormulaEntry &entry)
{
    requireWritable(entry);
    const int id = newUserFormulaId(lines);
    lines.append(userFormulaLine(id, entry));
    return id;
}

void modifyUserFormula(QStringList &lines, int id, const UserFormulaEntry &entry)
{
    requireWritable(entry);
    usedIds(lines);  // every id readable before anything changes
    for (qsizetype index = lines.size() - 1; index >= 0; --index) {
        if (!isSkippedUserFormulaLine(lines.at(index)) && lineId(lines.at(index)) == id)
            lines.removeAt(index);
    }
    lines.append(userFormulaLine(id, entry));
}

void deleteUserFormula(QStringList &lines, const QString &idText)
{
    const QString id = idText.trimmed();
    for (qsizetype index = 0; index < lines.size(); ++index) {
        const QString &line = lines.at(index);
        if (isSkippedUserFormulaLine(line))
            continue;
        const QStringList fields = userFormulaFields(line);
        if (!isHiddenIdFields(fields) && fields.first().trimmed() == id) {
            lines.removeAt(index);
            break;
        }
    }

    bool isInteger = false;
    const int number = id.toInt(&isInteger);
    if (!isInteger || number >= shippedFormulaIdLimit)
        return;
    for (QString &line : lines) {
        if (isSkippedUserFormulaLine(line))
            continue;
        QStringList fields = userFormulaFields(line);
        if (isHiddenIdFields(fields)) {
            // An id already hidden (a modified shipped formula deleted
            // after its id was hidden) is not listed twice.
            if (fields.mid(1).contains(id))
                return;
            fields.append(id);
            line = fields.join(QLatin1Char('|'));
            return;
        }
    }
    lines.append(QStringLiteral("0|") + id);
}

int addUserFormulaToFile(const QString &fileName, const UserFormulaEntry &entry, QStringList *written)
{
    int id = 0;
    changeFile(fileName, written, [&](QStringList &lines) { id = addUserFormula(lines, entry); });
    return id;
}

void modifyUserFormulaInFile(const QString &fileName, int id, const UserFormulaEntry &entry, QStringList *written)
{
    changeFile(fileName, written, [&](QStringList &lines) { modifyUserFormula(lines, id, entry); });
}

void deleteUserFormulaFromFile(const QString &fileName, const QString &idText, QStringList *written)
{
    changeFile(fileName, written, [&](QStringList &lines) { deleteUserFormula(lines, idText); });
}
