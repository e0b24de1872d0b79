#pragma once
// File names as the bytes the file system holds, carried in a QString: a name that is no UTF-8
// (a CP932 name on a shared folder) keeps every byte, each byte that is no part of a character as
// a lone surrogate U+DC80..U+DCFF, so that a file is written under the name it was given.
#include <QByteArray>
#include <QString>

namespace ui {

inline QString FileNameFromBytes(const QByteArray& bytes)
{
    QString name;
    for (qsizetype i = 0; i < bytes.size();) {
        const auto c = static_cast<unsigned char>(bytes[i]);
        const qsizetype length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length > 0 && i + length <= bytes.size()) {
            const QByteArray character = bytes.mid(i, length);
            const QString text = QString::fromUtf8(character);
            if (text.toUtf8() == character) {
                name += text;
                i += length;
                continue;
            }
        }
        name += QChar(static_cast<char16_t>(0xDC00 + c));
        ++i;
    }
    return name;
}

inline QByteArray FileNameBytes(const QString& name)
{
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t u = name[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            bytes += name.mid(i, 2).toUtf8();
            ++i;
        } else if (u >= 0xDC80 && u <= 0xDCFF) {
            bytes += static_cast<char>(u - 0xDC00);
        } else {
            bytes += QString(QChar(u)).toUtf8();
        }
    }
    return bytes;
}

} // namespace ui
