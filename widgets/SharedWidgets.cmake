# Widgets compiled into both the client and the grid library from these same sources.
# A target that compiles them needs AUTOMOC, Qt5::Widgets, the include dirs below, and its own
# definitions of the functions of SharedWidgetEnv.h (the client's are in ClientWidgetEnv.cpp).
set(RURIVI_SHARED_WIDGET_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/SharedWidgetEnv.h
  ${CMAKE_CURRENT_LIST_DIR}/CSkinStyleSheet.h
  ${CMAKE_CURRENT_LIST_DIR}/CSkinStyleSheet.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CTitleDialog.h
  ${CMAKE_CURRENT_LIST_DIR}/CTitleDialog.cpp
  ${CMAKE_CURRENT_LIST_DIR}/MyMimeData.h
  ${CMAKE_CURRENT_LIST_DIR}/MyMimeData.cpp
  ${CMAKE_CURRENT_LIST_DIR}/CDeviceTreeWidget.h
  ${CMAKE_CURRENT_LIST_DIR}/CDeviceTreeWidget.cpp)
get_filename_component(RURIVI_SHARED_WIDGET_INCLUDE_DIRS ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)
