// The English edition.
#include "shell/CVelaApp.h"
#include "texts/Edition.h"

// Starts CVelaApp with the English edition; its result becomes the exit code.
int main(int argc, char** argv) {
    return CVelaApp::run(argc, argv, Edition::english());
}
