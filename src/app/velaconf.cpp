// SPDX-License-Identifier: GPL-3.0-or-later
// The Czech edition, the complete tool.
#include "shell/Application.h"
#include "texts/Edition.h"

int main(int argc, char** argv) {
    return Application::run(argc, argv, Edition::czech());
}
