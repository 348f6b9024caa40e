# Debian package of the install tree: `cpack -G DEB` in the build folder.

set(FUNCPLOT_PACKAGE_MAINTAINER "funcplot developers <funcplot@example.org>"
    CACHE STRING "Maintainer field of the Debian package")

set(CPACK_GENERATOR "DEB")
set(CPACK_PACKAGE_NAME "funcplot")
set(CPACK_PACKAGE_VENDOR "funcplot developers")
set(CPACK_PACKAGE_CONTACT "${FUNCPLOT_PACKAGE_MAINTAINER}")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_DESCRIPTION}")
set(CPACK_PACKAGING_INSTALL_PREFIX "/usr")
set(CPACK_STRIP_FILES ON)

set(CPACK_DEBIAN_PACKAGE_MAINTAINER "${FUNCPLOT_PACKAGE_MAINTAINER}")
set(CPACK_DEBIAN_PACKAGE_SECTION "math")
# CPack puts the summary first and indents every line of this text below it.
string(CONCAT CPACK_DEBIAN_PACKAGE_DESCRIPTION
    "funcplot draws the curve of a small formula program such as y=sin(x)*k+b.\n"
    "From the variables the formula assigns and reads it tells a graph, a polar\n"
    "curve, a circle or ray form or a parametric curve apart, gives every free\n"
    "parameter a spin box and the independent variable a range, and redraws the\n"
    "curve at every change. States can be saved to files and loaded again.")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# Depends comes from the libraries the binary links (the Qt 6 ones among them).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's own texts of the file dialogs and message boxes in the user's language.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "qt6-translations-l10n")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_SOURCE_GENERATOR "TGZ")
set(CPACK_SOURCE_IGNORE_FILES "/\\\\.git/" "/build[^/]*/" "/\\\\.git$")

include(CPack)
