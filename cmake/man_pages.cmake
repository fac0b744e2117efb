# Part of the install step: writes the man pages for the prefix being installed to (so the paths
# they name exist after this install, whatever the prefix), compresses and installs them. Set by the
# caller: KRX_VERSION, KRX_MAN_SOURCES, KRX_MAN_WORK, KRX_DATADIR_NAME, KRX_DOCDIR_NAME,
# KRX_MANDIR_NAME (relative to the prefix unless absolute) and GZIP.
foreach(name DATADIR DOCDIR MANDIR)
    if(IS_ABSOLUTE "${KRX_${name}_NAME}")
        set(KRX_${name} "${KRX_${name}_NAME}")
    else()
        set(KRX_${name} "${CMAKE_INSTALL_PREFIX}/${KRX_${name}_NAME}")
    endif()
endforeach()
file(MAKE_DIRECTORY "${KRX_MAN_WORK}")
foreach(source ${KRX_MAN_SOURCES})
    get_filename_component(page "${source}" NAME_WLE)
    file(READ "${source}" text)
    string(CONFIGURE "${text}" text @ONLY)
    file(WRITE "${KRX_MAN_WORK}/${page}" "${text}")
    execute_process(COMMAND "${GZIP}" -9 -n -f "${KRX_MAN_WORK}/${page}" RESULT_VARIABLE failed)
    if(failed)
        message(FATAL_ERROR "gzip could not compress ${KRX_MAN_WORK}/${page}")
    endif()
    file(INSTALL "${KRX_MAN_WORK}/${page}.gz" DESTINATION "${KRX_MANDIR}")
endforeach()
