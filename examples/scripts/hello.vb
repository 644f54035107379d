' A VB.NET procedure: the body of Main.Execute(host As Ambrel.Host.IHost).
' Run it with: ambrel run hello.vb World
host.WriteLine("Hello from VB.NET, " & host.Arguments)
