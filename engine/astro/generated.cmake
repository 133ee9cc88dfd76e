# Generated sources of lineatlas_astro: the time-zone boundary table and the compiled IANA
# time-zone database, produced (with the other shipped data files) by tools/data.
include(${PROJECT_SOURCE_DIR}/tools/data/data.cmake)
