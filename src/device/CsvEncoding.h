// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "platform/Codec.h"

#include <QByteArrayView>
#include <QString>

// How the bytes of a CSV file become text. Spreadsheets on office computers
// save in the Windows code page (Windows-1250 on Czech ones, Windows-1252 on
// Western ones) or in UTF-8, with or without a byte-order mark. Text that is
// valid UTF-8 is taken as UTF-8: a code-page file whose letters happen to
// make valid UTF-8 sequences throughout is rare, while the reverse reading
// would garble every UTF-8 letter.
class CsvEncoding {
  public:
    enum class Encoding { automatic, utf8, windows1250, windows1252 };

    struct Decoded {
        QString text; // without the byte-order mark
        Encoding used = Encoding::utf8;
        bool byteOrderMark = false;
        // UTF-8 asked for (or found by its mark) but a byte is not UTF-8:
        // the first such line; the text is then empty.
        int notUtf8Line = 0;
        // Found automatically as the code page, yet these lines hold letters
        // written in UTF-8: the file mixes the two, and neither reading keeps
        // all its letters. The first such line and the first line that is not
        // UTF-8; 0 when the file is of one encoding.
        int utf8Line = 0;
        int codePageLine = 0;
        bool mixed() const { return utf8Line != 0; }
    };

    // automatic: UTF-8 when the bytes start with its mark or are all valid
    // UTF-8, else the edition's code page.
    static Decoded decode(QByteArrayView bytes, Encoding wanted, CodePage editionPage);

    // "UTF-8", "Windows-1250", "Windows-1252".
    static QString name(Encoding encoding);
    // The command line's names: auto, utf-8, cp1250, cp1252 (letter case aside).
    static bool fromOptionName(const QString& option, Encoding& encoding);
    // The code page's own encoding.
    static Encoding of(CodePage page);
};
