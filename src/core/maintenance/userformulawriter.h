#pragma once

#include "frame/textfilelines.h"

#include <QString>
#include <QStringList>
#include <optional>

// Writing the user formula file "自定义暴雨强度公式.txt": adding, modifying
// and deleting formulas. The file is changed line by line: comment and blank
// lines, and every line not concerned, stay as they are and where they are.
// The file is written back whole, atomically, in the encoding it was read in
// (GBK when it did not exist).

// The first user formula id; shipped formulas have ids below it.
constexpr int firstUserFormulaId = 50001;
constexpr int shippedFormulaIdLimit = 50000;

// One formula as the dialog or the command line gives it. secondCoefficient
// is c for style one and a1c for style two (the type says which).
struct UserFormulaEntry
{
    QString province;
    QString city;
    qint32 type = 0;
    QString a1;
    QString secondCoefficient;
    QString b;
    QString n;
};

// The texts of an entry, in line order, as they can go wrong.
enum class UserFormulaField {
    Province,
    City,
    A1,
    SecondCoefficient,
    B,
    N,
};

// The first field holding "|" (the field separator) or a line break, which
// would split or add lines of the file; nothing when every field can be
// written. Checked by every writer below, and by the dialog and the command
// line before they call one, to name the field in their own terms.
std::optional<UserFormulaField> forbiddenUserFormulaField(const UserFormulaEntry &entry);
// "[name]不能含有“|”或换行符", the message for such a field.
QString forbiddenUserFormulaTextMessage(const QString &fieldName);

// id|province|city|type|a1|c|a1c|b|n, every text trimmed, c empty in style
// two and a1c empty in style one; nothing quoted.
QString userFormulaLine(int id, const UserFormulaEntry &entry);

// The first of 50001, 50002, … that is no line's first field. Throws
// PluvixError when the first field of a line that is neither a comment nor
// blank is not an integer.
int newUserFormulaId(const QStringList &lines);

// Appends the formula under a new id and returns the id. Adding and modifying
// throw PluvixError, before anything changes, for an entry with a forbidden
// field (the message names it: 省/直辖市, 市/地, a1, c or a1c, b, n).
int addUserFormula(QStringList &lines, const UserFormulaEntry &entry);
// Removes every line of that id (compared as integers), then appends the
// formula under the id: a shipped formula's id makes it replace that formula.
// Throws like newUserFormulaId, before anything changes.
void modifyUserFormula(QStringList &lines, int id, const UserFormulaEntry &entry);
// Removes the first formula line whose trimmed first field is the id text.
// An id below 50000 (a shipped formula) is then added to the first hidden-id
// line, or a line "0|id" is appended when there is none.
void deleteUserFormula(QStringList &lines, const QString &idText);

// The same on the file: read (a missing file has no lines), change, write,
// all under the file's lock (UserFileLock), so that concurrent writers each
// see the others' changes. Each returns the file's lines as written. Errors
// of locking, reading and writing throw PluvixError with the system's
// message; nothing is written then. Text GBK cannot hold turns a GBK file
// into UTF-8 with a byte-order mark.
int addUserFormulaToFile(const QString &fileName, const UserFormulaEntry &entry, QStringList *written = nullptr);
void modifyUserFormulaInFile(const QString &fileName, int id, const UserFormulaEntry &entry,
                             QStringList *written = nullptr);
void deleteUserFormulaFromFile(const QString &fileName, const QString &idText, QStringList *written = nullptr);
