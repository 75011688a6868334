# A show's page: the fields KELVOR fills in for a slideshow, filled for the
# show (cmake -DIN=built.html -DOUT=page.html -DNAME=show -P show_page.cmake).
file(READ ${IN} page)
string(REPLACE "%%TITLE%%" "${NAME}" page "${page}")
string(REPLACE "%%PROGRAM%%" "${NAME}" page "${page}")
string(REPLACE "%%NAMES%%" "" page "${page}")
string(REPLACE "%%KEYS%%" "Any key ends the show." page "${page}")
string(REPLACE "%%CONTAINER%%" "" page "${page}")
file(WRITE ${OUT} "${page}")
