#!/bin/sh
# The headless player runs where no display library is installed: it links
# Qt Core and none of Qt's widget or graphics libraries.
set -u
program=$1
libraries=$(ldd "$program") || { echo "ldd cannot read $program"; exit 1; }
echo "$libraries" | grep -q 'libQt6Core' || { echo "$program does not link Qt Core: is this the player?"; exit 1; }
if echo "$libraries" | grep -E 'libQt6(Widgets|Gui|OpenGL)'; then
    echo "$program links display libraries of Qt"
    exit 1
fi
exit 0
