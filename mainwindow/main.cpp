/*
 * Passes the command line to CStartup::Run and exits with its result.
 */
#include "mainwindow/CStartup.h"

int main(int argc, char** argv)
{
    return CStartup::Run(argc, argv);
}
