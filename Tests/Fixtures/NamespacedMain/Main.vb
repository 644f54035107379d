' A Main class that is not in the global namespace does not count as an entry.
Namespace Scripts
    Public Class Main
        Public Shared Sub Execute()
        End Sub
    End Class
End Namespace
