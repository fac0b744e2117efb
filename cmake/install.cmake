# What `cmake --install` puts where, and the Debian package made from it by CPack. The programs find
# their screens and help text from where the executable is (share/krx beside bin/), so any prefix
# works; the man pages are written at install time, naming the paths of the prefix installed to.
include(GNUInstallDirs)

install(TARGETS krx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(n RANGE 0 5)
    install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink krx
        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/krx${n})")
endforeach()
if(TARGET krx-bureau)
    install(TARGETS krx-bureau RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
install(TARGETS krx-ledger RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS krx-import RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS krx-purge RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

file(GLOB krx_screens ${CMAKE_SOURCE_DIR}/screens/*.SCR)
install(FILES ${krx_screens} DESTINATION ${CMAKE_INSTALL_DATADIR}/krx/screens)
install(FILES ${CMAKE_SOURCE_DIR}/screens/HELP.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/krx)
install(FILES ${CMAKE_SOURCE_DIR}/demo/krx.conf DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME krx.conf.example)
install(FILES ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
# The demo office folder, as it is in git (nothing a demo run left there): copied from here it is
# an office to try the system in, the guide's import of applicants.csv included.
install(FILES ${CMAKE_SOURCE_DIR}/demo/DEFAULT.DAT ${CMAKE_SOURCE_DIR}/demo/krx.conf
        ${CMAKE_SOURCE_DIR}/demo/applicants.csv DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/demo)
foreach(drive drive-a drive-b)
    install(FILES ${CMAKE_SOURCE_DIR}/demo/${drive}/.keep DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples/demo/${drive})
endforeach()
# What a Debian package's documentation holds: the copyright in the machine-readable form and
# the changelog, compressed.
install(FILES ${CMAKE_SOURCE_DIR}/cmake/debian/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})
configure_file(${CMAKE_SOURCE_DIR}/cmake/debian/changelog.in ${CMAKE_BINARY_DIR}/debian/changelog @ONLY)

# Man pages, compressed as Debian wants them; krx0 ... krx5 lead to the system's page.
find_program(GZIP gzip REQUIRED)
install(CODE "
    set(KRX_VERSION \"${PROJECT_VERSION}\")
    set(KRX_MAN_SOURCES \"${CMAKE_SOURCE_DIR}/docs/krx.1.in;${CMAKE_SOURCE_DIR}/docs/krx-bureau.1.in;${CMAKE_SOURCE_DIR}/docs/krx-ledger.1.in;${CMAKE_SOURCE_DIR}/docs/krx-import.1.in;${CMAKE_SOURCE_DIR}/docs/krx-purge.1.in\")
    set(KRX_MAN_WORK \"${CMAKE_BINARY_DIR}/man\")
    set(KRX_DATADIR_NAME \"${CMAKE_INSTALL_DATADIR}/krx\")
    set(KRX_DOCDIR_NAME \"${CMAKE_INSTALL_DOCDIR}\")
    set(KRX_MANDIR_NAME \"${CMAKE_INSTALL_MANDIR}/man1\")
    set(GZIP \"${GZIP}\")
    include(\"${CMAKE_SOURCE_DIR}/cmake/man_pages.cmake\")")
install(CODE "
    execute_process(COMMAND \"${GZIP}\" -9 -n -c \"${CMAKE_BINARY_DIR}/debian/changelog\"
                    OUTPUT_FILE \"${CMAKE_BINARY_DIR}/debian/changelog.gz\" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR \"gzip could not compress the changelog\")
    endif()
    file(INSTALL \"${CMAKE_BINARY_DIR}/debian/changelog.gz\"
         DESTINATION \"\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_DOCDIR}\")")
foreach(n RANGE 0 5)
    install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink krx.1.gz
        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/krx${n}.1.gz)")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KRX maintainers <maintainers@krx.example.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dial-up credit bureau access terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Keys credit report inquiries, subscriber decodes and DTEC searches,
 sends them to the credit bureau over a Hayes modem and prints the replies.")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Opened when a tls: port is first used rather than linked, so the library scan does not see it.
set(CPACK_DEBIAN_PACKAGE_DEPENDS "libssl3")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
# Installed into a staging folder with DESTDIR, so the install rules see the package's own prefix
# (/usr) and the man pages name its paths.
set(CPACK_SET_DESTDIR ON)
set(CPACK_INSTALL_PREFIX ${CPACK_PACKAGING_INSTALL_PREFIX})
set(CPACK_STRIP_FILES ON)
set(CPACK_POST_BUILD_SCRIPTS ${CMAKE_SOURCE_DIR}/cmake/deb_installed_size.cmake)
include(CPack)
