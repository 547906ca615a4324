#pragma once
// Qt's strings in GoogleTest's failure messages as text, not as 2-byte objects. Every file of
// the tests includes this (a compile option of the test support library).
#include <QString>
#include <ostream>

inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
