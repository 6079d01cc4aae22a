#pragma once
#include <QString>

// Texts shared by the whole program for the whole run.
struct ProgramTexts {
    QString programFolder; // ends with '/', or empty
    QString imeiText;      // last IMEI read (first 15 characters)
    QString serverName;    // mirrors edit box 1021 of the internet page
    QString userId;        // mirrors edit box 1022 of the internet page
    QString internetLog;   // every log line since start or the last reset
};

ProgramTexts& programTexts();
