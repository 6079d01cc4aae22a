#pragma once
#include <QString>
#include <array>
#include <cstdint>

class Prompts;
class QWidget;

// What a page needs of the main window.
class PageHost {
  public:
    virtual ~PageHost() = default;
    // The four password bytes of the main window's password field (1007).
    virtual std::array<uint8_t, 4> passwordBytes() const = 0;
    // A serial port is open: commands take the serial path, else the server path.
    virtual bool portOpen() const = 0;
    // The status field, written at once.
    virtual void showStatusText(int textNumber) = 0;
    virtual void showStatusLine(const QString& text) = 0;
    virtual Prompts& prompts() = 0;
    // The caption of the page's tab.
    virtual void setTabCaption(QWidget* page, const QString& caption) = 0;
};
