#pragma once
#include <QString>

struct Edition;

// The application: its start sequence, then the main window until it closes.
class Application {
  public:
    // Runs the program in the given edition; returns its exit code.
    static int run(int argc, char** argv, const Edition& chosen);

    // Where config/, the history folder and internet_log/ live: the
    // executable's folder when it is writable (the portable layout), the
    // user's data folder otherwise. Ends with '/'.
    static QString findProgramFolder(const QString& executableFolder);
};
