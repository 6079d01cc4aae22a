// SPDX-License-Identifier: GPL-3.0-or-later
#include "ProgramIcon.h"

// The resources live in the static shell library, where nothing else refers
// to them: without this call the linker leaves them out of the program. The
// macro declares its function in the enclosing namespace, so this stands in
// the global one.
static void initProgramResources() {
    Q_INIT_RESOURCE(velaconf);
}

QIcon programIcon() {
    initProgramResources();
    QIcon icon;
    for (int size : {16, 24, 32, 48, 64, 128, 256})
        icon.addFile(QStringLiteral(":/velaconf/icons/%1x%1.png").arg(size), QSize(size, size));
    return icon;
}
