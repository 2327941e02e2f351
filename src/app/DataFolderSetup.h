#pragma once
#include "app/CommandLine.h"
#include "store/DataFolder.h"

// Finds the data folder for this run (see DataFolder.h for the order), lays down a missing one
// when layDown is set, and makes every data file path of the program point into it. Says on the
// console which folder is in use. False with a Chinese message naming the folder, for the
// caller to report. Needs the application object.
bool setUpDataFolder(const CommandLineOptions &options, bool layDown, DataFolderChoice *choice, QString *message);

// The per-user application data folder (the platform's, under the program's name "luckydraw").
QString userDataFolder();

// The installed template a new data folder is copied from.
QString installedTemplateFolder();
