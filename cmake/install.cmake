# cmake --install: the host program with everything it loads in one directory, lib/veldar under the
# prefix, as the host keeps them: the module and the files that lie beside it, the stand-ins of the
# host's libraries, v3DDoc (whose presence beside the program makes 3D available) and the materials
# module with its catalogue; bin/veldar and bin/spring link to it. Libraries find each other through
# $ORIGIN (set for every target in the top CMakeLists.txt), so the tree runs from any directory and
# from wherever it is copied.
include(GNUInstallDirs)
set(SPR_INSTALL_DIR ${CMAKE_INSTALL_LIBDIR}/veldar)
set(installed veldar spring ${SPRING_PARTS} Spr_Tlv spr_vapi2d5 spr_vapi5 v3DDoc spr_smaterial)
install(TARGETS ${installed} RUNTIME DESTINATION ${SPR_INSTALL_DIR} LIBRARY DESTINATION ${SPR_INSTALL_DIR})
install(FILES ${PROJECT_SOURCE_DIR}/standins/smaterial/sMaterial.csv DESTINATION ${SPR_INSTALL_DIR})
foreach(dir IN LISTS SPR_DATA_DIRS)
  install(DIRECTORY ${PROJECT_SOURCE_DIR}/data/${dir} DESTINATION ${SPR_INSTALL_DIR})
endforeach()
foreach(file IN LISTS SPR_DATA_FILES)
  install(FILES ${PROJECT_SOURCE_DIR}/data/${file} DESTINATION ${SPR_INSTALL_DIR})
endforeach()
foreach(program veldar spring)
  install(CODE "
    file(MAKE_DIRECTORY \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}\")
    file(CREATE_LINK \"../${SPR_INSTALL_DIR}/${program}\"
         \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${program}\" SYMBOLIC)")
endforeach()
