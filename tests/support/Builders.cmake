# The builders of test inputs and the GUI tests' fixture, for the tests (tests/support) and the fuzz targets (fuzz/,
# which includes this file itself in a build without the tests).

# Record database files built from a description, for the tests of the database file and of its users.
add_library(td_test_database_builder STATIC "${CMAKE_CURRENT_LIST_DIR}/DatabaseImageBuilder.cpp")
target_include_directories(td_test_database_builder PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(td_test_database_builder PUBLIC td_portable)

# Phone database files written from a description through SQLite's own interface, for the mobile database's tests
# and fuzz seeds.
find_package(SQLite3 REQUIRED)
add_library(td_test_mobile_db STATIC "${CMAKE_CURRENT_LIST_DIR}/MobileDbBuilder.cpp")
target_include_directories(td_test_mobile_db PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(td_test_mobile_db PUBLIC td_build_settings td_portable Qt6::Core PRIVATE SQLite::SQLite3)

# The GUI tests' and the screenshot program's fixture: a facade with six records on the current HOME.
add_library(td_test_gui STATIC "${CMAKE_CURRENT_LIST_DIR}/GuiFixture.cpp")
target_include_directories(td_test_gui PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(td_test_gui PUBLIC td_build_settings td_facade)

# Handheld XML sync files written from a description with their own hexadecimal and our Blowfish routines, for the
# handheld database's tests and fuzz seeds.
add_library(td_test_xml_db STATIC "${CMAKE_CURRENT_LIST_DIR}/XmlDbBuilder.cpp")
target_include_directories(td_test_xml_db PUBLIC "${CMAKE_CURRENT_LIST_DIR}/..")
target_link_libraries(td_test_xml_db PUBLIC td_build_settings td_portable Qt6::Core)
