/*
 * Keeps one shared ProgramTexts, built at the first programTexts call.
 */
#include "ProgramTexts.h"

ProgramTexts& programTexts() {
    static ProgramTexts instance;
    return instance;
}
