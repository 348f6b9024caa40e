# Install layout: the program, and beside its data the help page, the start-up state and
# the example states, plus a desktop entry that starts it in that data folder, where it
# looks for help.htm and startup.state.

set(FUNCPLOT_INSTALL_DATADIR "${CMAKE_INSTALL_DATADIR}/funcplot")

install(TARGETS funcplot RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

# The help page and the examples come with the main window; a tree without them
# still installs the rest.
install(FILES "${PROJECT_SOURCE_DIR}/help.htm" DESTINATION "${FUNCPLOT_INSTALL_DATADIR}" OPTIONAL)
# The help in English, read in its place under a locale whose window is English.
install(FILES "${PROJECT_SOURCE_DIR}/help_en.htm" DESTINATION "${FUNCPLOT_INSTALL_DATADIR}" OPTIONAL)
# The desktop entry starts the program in the data folder, so a first start
# loads this state and shows a curve.
install(FILES "${PROJECT_SOURCE_DIR}/startup.state" DESTINATION "${FUNCPLOT_INSTALL_DATADIR}" OPTIONAL)
# The help page shows the explore mode with this picture, found beside it.
install(FILES "${PROJECT_SOURCE_DIR}/docs/explore.png" DESTINATION "${FUNCPLOT_INSTALL_DATADIR}/docs"
        OPTIONAL)
if(IS_DIRECTORY "${PROJECT_SOURCE_DIR}/examples")
    install(DIRECTORY "${PROJECT_SOURCE_DIR}/examples/"
            DESTINATION "${FUNCPLOT_INSTALL_DATADIR}/examples"
            FILES_MATCHING PATTERN "*.state")
endif()

# The type of state files, so that a file manager opens them with the program.
install(FILES "${PROJECT_SOURCE_DIR}/data/funcplot.xml" DESTINATION "${CMAKE_INSTALL_DATADIR}/mime/packages")

install(FILES "${PROJECT_SOURCE_DIR}/data/funcplot.svg"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps")

# The entry's Path= must name the data folder as it is on the target system, and that
# prefix is only known at install time: cmake --install --prefix and cpack (which stages
# through DESTDIR) both set CMAKE_INSTALL_PREFIX then, so the entry is written there.
install(CODE "
    set(funcplot_datadir \"${CMAKE_INSTALL_DATADIR}\")
    if(NOT IS_ABSOLUTE \"\${funcplot_datadir}\")
        set(funcplot_datadir \"\${CMAKE_INSTALL_PREFIX}/\${funcplot_datadir}\")
    endif()
    set(FUNCPLOT_DATA_DIR \"\${funcplot_datadir}/funcplot\")
    configure_file(\"${PROJECT_SOURCE_DIR}/data/funcplot.desktop.in\"
                   \"${PROJECT_BINARY_DIR}/install/funcplot.desktop\" @ONLY)
    file(INSTALL \"${PROJECT_BINARY_DIR}/install/funcplot.desktop\"
         DESTINATION \"\${funcplot_datadir}/applications\")
")

include("${CMAKE_CURRENT_LIST_DIR}/packaging.cmake")
