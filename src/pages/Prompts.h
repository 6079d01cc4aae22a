#pragma once
#include <QString>

// Every modal question of the program goes through here, so tests answer them.
// The window's own implementation uses message boxes and file dialogs.
class Prompts {
  public:
    virtual ~Prompts() = default;
    virtual void message(const QString& text) = 0;
    // The chosen path, or empty when the user cancels. filter uses Qt's
    // "Name (*.ext);;All (*)" form; defaultSuffix is added to a name without one.
    virtual QString openFileName(const QString& title, const QString& folder,
                                 const QString& filter, const QString& defaultSuffix) = 0;
    virtual QString saveFileName(const QString& title, const QString& folder,
                                 const QString& filter, const QString& defaultSuffix) = 0;
};
