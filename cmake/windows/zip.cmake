# The Windows zip, bitcraft-<version>-windows-x86_64.zip: one folder that
# holds the seven programs themselves, the licence and a README.txt on running
# them, both texts with Windows' CR LF line ends. CPack packs what the install
# step lays out, with the programs stripped, and is used for this zip only.
#
# Included before the programs' folders: they install to CMAKE_INSTALL_BINDIR,
# which is the zip's folder itself here.
set(CMAKE_INSTALL_BINDIR .)
configure_file(${CMAKE_CURRENT_LIST_DIR}/README.txt.in README.txt @ONLY NEWLINE_STYLE CRLF)
configure_file(${PROJECT_SOURCE_DIR}/LICENSE LICENSE @ONLY NEWLINE_STYLE CRLF)
install(FILES ${PROJECT_BINARY_DIR}/README.txt ${PROJECT_BINARY_DIR}/LICENSE DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_FILE_NAME ${PROJECT_NAME}-${PROJECT_VERSION}-windows-${CMAKE_SYSTEM_PROCESSOR})
set(CPACK_PACKAGE_DIRECTORY ${PROJECT_BINARY_DIR}/package)
set(CPACK_STRIP_FILES ON)
include(CPack)
