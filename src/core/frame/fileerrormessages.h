#pragma once

#include <QString>

class QFileDevice;

// The messages for a user's file that could not be read or written, naming
// the file: the system's reason alone ("No such file or directory") neither
// says which file nor reads in the program's language.
// A file that is not there: "找不到文件“NAME”"; otherwise
// "无法读取“NAME”：reason".
QString FileReadFailureMessage(const QFileDevice &file);
// "无法写入“NAME”：reason".
QString FileWriteFailureMessage(const QFileDevice &file);
