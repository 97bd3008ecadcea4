# The browser build (emscripten, configured by scripts/web.sh): the same engine, modules, game and
# shared app code as the desktop, with the browser's back-ends and app/web in place of SDL. The
# desktop build never reads this file.
set(WEB_INCLUDE ${CMAKE_BINARY_DIR}/include)
# Header-only libraries come from the host's packages; only their headers are linked in, never the
# host's system headers.
file(MAKE_DIRECTORY ${WEB_INCLUDE})
foreach(lib fmt nlohmann glm stb)
  if(NOT EXISTS /usr/include/${lib})
    message(FATAL_ERROR "/usr/include/${lib} is missing: run scripts/setup.sh")
  endif()
  file(CREATE_LINK /usr/include/${lib} ${WEB_INCLUDE}/${lib} SYMBOLIC)
endforeach()

set(CITY_WEB_FONT /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf CACHE FILEPATH "The font packaged with the build")
if(NOT EXISTS ${CITY_WEB_FONT})
  message(FATAL_ERROR "${CITY_WEB_FONT} is missing: run scripts/setup.sh (fonts-dejavu-core)")
endif()

# Coroutines hand over control by tail calls (symmetric transfer), which WebAssembly needs enabled.
add_compile_options(-fexceptions -mtail-call -Wno-deprecated-experimental-coroutine)
add_compile_definitions(FMT_HEADER_ONLY GLM_FORCE_SILENT_WARNINGS GLM_ENABLE_EXPERIMENTAL
  CITY_CONTENT_DIR="/content")
include_directories(BEFORE SYSTEM ${PROJECT_SOURCE_DIR}/app/web/compat ${WEB_INCLUDE})
include_directories(${PROJECT_SOURCE_DIR})

function(city_web_warnings target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Werror -Wno-missing-field-initializers)
endfunction()

file(GLOB_RECURSE WEB_ENGINE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/engine/*.cpp)
list(REMOVE_ITEM WEB_ENGINE_SOURCES ${PROJECT_SOURCE_DIR}/engine/platform/SqlitePreferencesBackend.cpp
  ${PROJECT_SOURCE_DIR}/engine/platform/HttpWorkerPool.cpp)
file(GLOB_RECURSE WEB_MODULE_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/modules/*.cpp)
file(GLOB_RECURSE WEB_GAME_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/game/*.cpp)
file(GLOB WEB_APP_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/common/*.cpp
  ${PROJECT_SOURCE_DIR}/app/drawing/*.cpp)
# The desktop programs' command line has no place in a page.
list(REMOVE_ITEM WEB_APP_SOURCES ${PROJECT_SOURCE_DIR}/app/common/CommandLine.cpp
  ${PROJECT_SOURCE_DIR}/app/common/RunnerOptions.cpp ${PROJECT_SOURCE_DIR}/app/common/LaunchChecks.cpp)
file(GLOB WEB_FRONT_SOURCES CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/app/web/*.cpp)

add_library(web_engine STATIC ${WEB_ENGINE_SOURCES})
add_library(web_modules STATIC ${WEB_MODULE_SOURCES})
add_library(web_game STATIC ${WEB_GAME_SOURCES})
add_library(web_app STATIC ${WEB_APP_SOURCES})
foreach(target web_engine web_modules web_game web_app)
  city_web_warnings(${target})
endforeach()

add_executable(city-web ${WEB_FRONT_SOURCES})
city_web_warnings(city-web)
# The page is our own index.html beside the program (index.js, index.wasm, index.data).
set_target_properties(city-web PROPERTIES OUTPUT_NAME index SUFFIX ".js")
target_link_libraries(city-web PRIVATE web_app web_game web_modules web_engine)
set(WEB_PAGE ${PROJECT_SOURCE_DIR}/app/web/index.html)
target_link_options(city-web PRIVATE
  -fexceptions
  -mtail-call
  -sALLOW_MEMORY_GROWTH=1
  -sENVIRONMENT=web
  -sEXPORTED_FUNCTIONS=_main,_malloc,_free
  -sEXPORTED_RUNTIME_METHODS=ccall,UTF8ToString
  "SHELL:--preload-file ${PROJECT_SOURCE_DIR}/content@/content"
  "SHELL:--preload-file ${CITY_WEB_FONT}@/fonts/DejaVuSans.ttf")
add_custom_command(TARGET city-web POST_BUILD
  COMMAND ${CMAKE_COMMAND} -E copy ${WEB_PAGE} $<TARGET_FILE_DIR:city-web>/index.html)
