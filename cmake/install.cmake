# What `cmake --install` puts where, and the Debian package made from it by CPack.
include(GNUInstallDirs)

install(TARGETS krx RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
foreach(n RANGE 0 5)
    install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink krx
        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/krx${n})")
endforeach()
if(TARGET krx-bureau)
    install(TARGETS krx-bureau RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()

file(GLOB krx_screens ${CMAKE_SOURCE_DIR}/screens/*.SCR)
install(FILES ${krx_screens} DESTINATION ${CMAKE_INSTALL_DATADIR}/krx/screens)
install(FILES ${CMAKE_SOURCE_DIR}/screens/HELP.DAT DESTINATION ${CMAKE_INSTALL_DATADIR}/krx)
install(FILES ${CMAKE_SOURCE_DIR}/demo/krx.conf DESTINATION ${CMAKE_INSTALL_DOCDIR} RENAME krx.conf.example)
install(FILES ${CMAKE_SOURCE_DIR}/docs/guide.md DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages, compressed as Debian wants them; krx0 ... krx5 lead to the system's page.
find_program(GZIP gzip REQUIRED)
set(krx_man_dir ${CMAKE_BINARY_DIR}/man)
set(krx_man_pages)
foreach(page krx krx-bureau)
    add_custom_command(OUTPUT ${krx_man_dir}/${page}.1.gz
        COMMAND ${CMAKE_COMMAND} -E make_directory ${krx_man_dir}
        COMMAND ${GZIP} -9 -n -c ${CMAKE_SOURCE_DIR}/docs/${page}.1 > ${krx_man_dir}/${page}.1.gz
        DEPENDS ${CMAKE_SOURCE_DIR}/docs/${page}.1)
    list(APPEND krx_man_pages ${krx_man_dir}/${page}.1.gz)
endforeach()
add_custom_target(man_pages ALL DEPENDS ${krx_man_pages})
install(FILES ${krx_man_pages} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
foreach(n RANGE 0 5)
    install(CODE "execute_process(COMMAND \${CMAKE_COMMAND} -E create_symlink krx.1.gz
        \$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_MANDIR}/man1/krx${n}.1.gz)")
endforeach()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME krx)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT "KRX maintainers <krx@localhost>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Dial-up credit bureau access terminal")
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "Keys credit report inquiries, subscriber decodes and DTEC searches,
 sends them to the credit bureau over a Hayes modem and prints the replies.")
set(CPACK_DEBIAN_PACKAGE_SECTION comm)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
include(CPack)
