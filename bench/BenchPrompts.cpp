#include "BenchPrompts.h"

void BenchPrompts::message(const QString& text) {
    messages << text;
    emit messageShown(text);
}
