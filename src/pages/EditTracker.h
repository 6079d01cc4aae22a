// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QAbstractButton;
class QComboBox;
class QLineEdit;

// Whether one block of a page holds edits that neither the unit nor a file
// has yet. Only the user's own changes count (typing, a click, a choice from
// a list, or a page command that changes the block, which marks it itself);
// what a page shows by itself counts as none. A block is clean again once
// its data were written to the unit or read from it, or saved to or loaded
// from a file.
//
// Edits are counted, so a write can clear exactly the edits it sent: those
// made while its transfer ran stay.
class EditTracker {
  public:
    void watch(QLineEdit* field);
    void watch(QAbstractButton* box);
    void watch(QComboBox* list);

    bool isModified() const { return edits_ != savedAt_; }
    void markModified() { ++edits_; }
    // How many edits were made so far; markSavedAt takes it back.
    unsigned edits() const { return edits_; }
    // The block's edits up to edits are in the unit or a file.
    void markSavedAt(unsigned edits) { savedAt_ = edits; }
    void markSaved() { savedAt_ = edits_; }

  private:
    unsigned edits_ = 0;
    unsigned savedAt_ = 0;
};
