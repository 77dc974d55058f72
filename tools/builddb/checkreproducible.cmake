# Builds the formula database twice, each time into a new folder, and checks
# that the two files are the same bytes and the same as the database the build
# embedded. A build with another password must still be encrypted differently
# (its own salt), so the match does not come from a fixed salt or from a file
# left unencrypted.
#
#   cmake -DSETTINGS=<build>/generated/databasebuild.cmake -DWORK_DIR=<folder>
#         -P checkreproducible.cmake
cmake_minimum_required(VERSION 3.22)
include(${SETTINGS})

function(build_database folder password_file)
  file(MAKE_DIRECTORY ${folder})
  execute_process(
    COMMAND ${PYTHON} ${BUILDER}
      --source ${SOURCE_DIR}
      --password-file ${password_file}
      --kdf-iter ${KDF_ITER}
      --sqlcipher ${SQLCIPHER_SHELL}
      --output ${folder}/storm.db
    RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "building the database into ${folder} failed")
  endif()
endfunction()

function(expect_same first second)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${first} ${second}
    RESULT_VARIABLE differ)
  if(NOT differ EQUAL 0)
    file(SHA256 ${first} first_hash)
    file(SHA256 ${second} second_hash)
    message(FATAL_ERROR "not the same bytes:\n  ${first} ${first_hash}\n  ${second} ${second_hash}")
  endif()
endfunction()

function(file_head file variable)
  file(READ ${file} head LIMIT 16 HEX)
  set(${variable} ${head} PARENT_SCOPE)
endfunction()

file(REMOVE_RECURSE ${WORK_DIR})
build_database(${WORK_DIR}/first ${PASSWORD_FILE})
build_database(${WORK_DIR}/second ${PASSWORD_FILE})
expect_same(${WORK_DIR}/first/storm.db ${WORK_DIR}/second/storm.db)
if(EXISTS ${EMBEDDED_FILE})
  expect_same(${WORK_DIR}/first/storm.db ${EMBEDDED_FILE})
endif()

file(READ ${PASSWORD_FILE} password)
if(NOT password STREQUAL "")
  # "SQLite format 3" and its NUL: the head of every unencrypted file.
  file_head(${WORK_DIR}/first/storm.db salt)
  if(salt STREQUAL "53514c69746520666f726d6174203300")
    message(FATAL_ERROR "the database was written unencrypted")
  endif()
  file(WRITE ${WORK_DIR}/other-password.txt "${password}+")
  build_database(${WORK_DIR}/other ${WORK_DIR}/other-password.txt)
  file_head(${WORK_DIR}/other/storm.db other_salt)
  if(other_salt STREQUAL salt)
    message(FATAL_ERROR "two passwords gave the same salt ${salt}")
  endif()
endif()
file(REMOVE_RECURSE ${WORK_DIR})
