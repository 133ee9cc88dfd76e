# The fixed-star catalogue of lineatlas_astro, generated from the Yale Bright Star Catalogue
# that Debian's xplanet package ships (scripts/deps/data.txt). Nothing is read at run time.
find_program(LINEATLAS_NODE NAMES node nodejs REQUIRED)
set(LINEATLAS_BSC_FILE /usr/share/xplanet/stars/BSC CACHE FILEPATH "Yale Bright Star Catalogue (Debian package xplanet)")
if(NOT EXISTS ${LINEATLAS_BSC_FILE})
  message(FATAL_ERROR "${LINEATLAS_BSC_FILE} is missing: install the Debian package xplanet (scripts/setup.sh)")
endif()
set(_stars_out ${PROJECT_BINARY_DIR}/generated/stars/star_catalogue_data.cpp)
add_custom_command(
  OUTPUT ${_stars_out}
  COMMAND ${LINEATLAS_NODE} ${PROJECT_SOURCE_DIR}/tools/stars/make_catalogue.mjs ${LINEATLAS_BSC_FILE} ${_stars_out}
  DEPENDS ${PROJECT_SOURCE_DIR}/tools/stars/make_catalogue.mjs ${LINEATLAS_BSC_FILE}
  COMMENT "stars: catalogue from the Bright Star Catalogue" VERBATIM)
target_sources(lineatlas_astro PRIVATE ${_stars_out})
